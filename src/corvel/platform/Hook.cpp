#include "corvel/platform/Hook.hpp"

#include "corvel/platform/Log.hpp"
#include "corvel/platform/TypeInfo.hpp"

namespace corvel {

namespace {
std::string describe(const HookCall& call) {
    return call.component + "." + call.method;
}
}  // namespace

bool invokeCall(const HookCall& call, const HookArg& dynamicArg) {
    SceneObject* target = call.target.get();
    // A destroyed target is not an error: hooks outlive the objects they name.
    if (!target) return false;
    const HookArg& arg = call.arg.empty() ? dynamicArg : call.arg;
    if (call.component == "SceneObject") {
        if (call.method != "SetActive") {
            logError("The hook call " + describe(call) + " on '" + target->path() +
                     "' names no method of a scene object.");
            return false;
        }
        // Without a bool there is no safe guess: leaving the object as it is beats hiding it.
        const bool* active = std::get_if<bool>(&arg.value);
        if (!active) {
            logError("The hook call " + describe(call) + " on '" + target->path() +
                     "' needs a bool argument.");
            return false;
        }
        target->SetActive(*active);
        return true;
    }
    Component* component = target->findComponent(call.component);
    if (!component) {
        logError("The hook call " + describe(call) + " finds no " + call.component + " on '" +
                 target->path() + "'.");
        return false;
    }
    const auto& methods = component->type()->methods;
    auto it = methods.find(call.method);
    if (it == methods.end()) {
        logError("The hook call " + describe(call) + " names no method of " + call.component + ".");
        return false;
    }
    it->second.call(*component, arg);
    return true;
}

}  // namespace corvel
