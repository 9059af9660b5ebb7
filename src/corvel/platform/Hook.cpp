#include "corvel/platform/Hook.hpp"

#include <algorithm>
#include <optional>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/TypeInfo.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

namespace {

// The hooks running on this thread, innermost last. Only compared, never dereferenced: a
// hook's owner may go while its calls run.
thread_local std::vector<const void*> runningHooks;

std::string describe(const HookCall& call) {
    return call.component + "." + call.method;
}

// "Corvel warning (ValueScript): the hook events.OnIncrease of 'Values/Money' ..." when a
// component of the tree holds the hook.
std::optional<std::string> refusalOn(const SceneObject& object, const void* hook) {
    for (const auto& component : object.components()) {
        const ObjectType* type = component->type();
        if (!type || !type->hookPath) continue;
        if (const auto path = type->hookPath(*component, hook))
            return "Corvel warning (" + type->name + "): the hook " + *path + " of '" +
                   object.path() +
                   "' was invoked again while it runs; the inner invocation is refused.";
    }
    for (const auto& child : object.children())
        if (auto found = refusalOn(*child, hook)) return found;
    return std::nullopt;
}

std::string refusal(const void* hook) {
    if (const World* world = World::currentOrNull())
        for (const auto& root : world->roots())
            if (auto found = refusalOn(*root, hook)) return *found;
    return "Corvel warning (hook): a hook was invoked again while it runs; the inner invocation "
           "is refused.";
}

// The call's method in the class, or nullptr; kept on the call for the next time.
const MethodInfo* methodOf(const HookCall& call, const ObjectType& type) {
    if (call.reachedType == &type && call.reachedMethod && call.reachedMethod->first == call.method)
        return &call.reachedMethod->second;
    const auto it = type.methods.find(call.method);
    if (it == type.methods.end()) return nullptr;
    call.reachedType = &type;
    call.reachedMethod = &*it;
    return &it->second;
}

}  // namespace

HookRun::HookRun(const void* hook) : hook_(hook) {
    refused_ = std::find(runningHooks.begin(), runningHooks.end(), hook) != runningHooks.end();
    if (refused_)
        logWarning(refusal(hook));
    else
        runningHooks.push_back(hook);
}

HookRun::~HookRun() {
    if (refused_) return;
    // Innermost last, so the search from the back finds this run at once.
    const auto it = std::find(runningHooks.rbegin(), runningHooks.rend(), hook_);
    if (it != runningHooks.rend()) runningHooks.erase(std::next(it).base());
}

bool sameCalls(const std::vector<HookCall>& a, const std::vector<HookCall>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.target == y.target && x.target.deferred() == y.target.deferred() &&
               x.component == y.component && x.method == y.method && x.arg == y.arg;
    });
}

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
    const MethodInfo* method = methodOf(call, *component->type());
    if (!method) {
        logError("The hook call " + describe(call) + " names no method of " + call.component + ".");
        return false;
    }
    if (method->takes && !method->takes(arg)) {
        logError("The hook call " + describe(call) + " on '" + target->path() +
                 "' passes the number " + doubleText(std::get<double>(arg.value)) +
                 ", beyond what its parameter holds.");
        return false;
    }
    method->call(*component, arg);
    return true;
}

}  // namespace corvel
