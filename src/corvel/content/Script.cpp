#include "corvel/content/Script.hpp"

#include <cmath>
#include <string_view>

#include "corvel/content/JsonFile.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

namespace {

bool isPoint(const Json& j) {
    return j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number();
}

bool isCall(const Json& j, bool needsMethod) {
    if (!j.is_object() || !j.contains("target") || !j["target"].is_string() ||
        !j.contains("component") || !j["component"].is_string())
        return false;
    const char* member = needsMethod ? "method" : "field";
    return j.contains(member) && j[member].is_string();
}

// What is wrong with a step, or an empty text.
std::string checkStep(const Json& step) {
    if (!step.is_object() || step.empty()) return "a step is an object such as {\"frames\": 1}";
    const bool pointer =
        step.contains("pointerDown") || step.contains("pointerMove") || step.contains("pointerUp");
    for (auto it = step.begin(); it != step.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = *it;
        if (key == "frames") {
            if (!v.is_number_integer() || v.get<std::int64_t>() < 0)
                return "\"frames\" is a whole number of frames";
        } else if (key == "seconds" || key == "timeScale") {
            if (!v.is_number() || v.get<double>() < 0) return "\"" + key + "\" is a number";
        } else if (key == "pointerDown" || key == "pointerMove") {
            if (!isPoint(v)) return "\"" + key + "\" is a position [x, y]";
        } else if (key == "pointerUp" || key == "restart") {
            if (!v.is_boolean()) return "\"" + key + "\" is true";
        } else if (key == "key") {
            if (!v.is_string() || v.get_ref<const std::string&>().empty())
                return "\"key\" is a key name such as \"LeftArrow\"";
        } else if (key == "call") {
            if (!isCall(v, true)) return "\"call\" needs target, component and method";
        } else if (key == "print") {
            if (!isCall(v, false)) return "\"print\" needs target, component and field";
        } else {
            return "unknown step '" + key + "'";
        }
    }
    if (step.size() > 1 && !(pointer && step.size() == 2 && step.contains("frames")))
        return "a step does one thing (a pointer step may add \"frames\")";
    return {};
}

void setPointer(World& world, const Json& point) {
    world.input().setPointerPosition({point[0].get<float>(), point[1].get<float>()});
}

HookArg callArg(World& world, const Json& json) {
    HookArg arg;
    if (json.is_boolean())
        arg.value = json.get<bool>();
    else if (json.is_number())
        arg.value = json.get<double>();
    else if (json.is_string())
        arg.value = json.get<std::string>();
    else if (json.is_object() && json.contains("object") && json["object"].is_string())
        arg.value = Ref<Object>(world.find(json["object"].get<std::string>()));
    else if (json.is_object() && json.contains("asset") && json["asset"].is_string()) {
        const std::string name = json["asset"].get<std::string>();
        if (Asset* asset = world.resources().findAssetOf<Asset>(name))
            arg.value = Ref<Object>(asset);
        else
            world.log().error("call: no asset named '" + name + "'");
    }
    return arg;
}

void call(GameSession& session, const Json& request) {
    World& world = session.world();
    const std::string target = request["target"].get<std::string>();
    SceneObject* object = world.find(target);
    if (!object) {
        world.log().error("call: no object at '" + target + "'");
        return;
    }
    HookCall c;
    c.target = object;
    c.component = request["component"].get<std::string>();
    c.method = request["method"].get<std::string>();
    if (request.contains("arg")) c.arg = callArg(world, request["arg"]);
    invokeCall(c);
}

// The component name with which a print reads the object itself.
constexpr std::string_view kObjectItself = "SceneObject";

Json objectRecord(const SceneObject& object, const WriteContext& wc) {
    return Json{{"activeSelf", object.activeSelf()},
                {"activeInHierarchy", object.activeInHierarchy()},
                {"name", object.name},
                {"tag", object.tag},
                {"childCount", object.children().size()},
                {"transform", writeJson(object.transform, wc)}};
}

void print(GameSession& session, const Json& request) {
    World& world = session.world();
    const std::string target = request["target"].get<std::string>();
    const std::string component = request["component"].get<std::string>();
    const std::string field = request["field"].get<std::string>();
    const std::string name = target + "." + component + "." + field;
    SceneObject* object = world.find(target);
    WriteContext wc;
    wc.enumsAsNames = true;
    Json value;
    if (object && component == kObjectItself) {
        value = objectRecord(*object, wc);
    } else if (Component* c = object ? object->findComponent(component) : nullptr) {
        value = c->type()->write(*c, wc);
    } else {
        world.log().error("print: " + name + ": no " + component + " on '" + target + "'");
        return;
    }
    std::string_view rest = field;
    while (!rest.empty()) {
        const auto dot = rest.find('.');
        const std::string part(rest.substr(0, dot));
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
        Json next;
        if (value.is_object() && value.contains(part)) {
            next = value[part];
        } else if (value.is_array() && !part.empty() &&
                   part.find_first_not_of("0123456789") == std::string::npos &&
                   std::stoull(part) < value.size()) {
            next = value[std::stoull(part)];
        } else {
            world.log().error("print: " + name + ": no field '" + part + "'");
            return;
        }
        value = std::move(next);
    }
    session.print("print: " + name + " = " + value.dump());
}

}  // namespace

Script parseScript(const Json& json, const std::string& shownName) {
    if (!json.is_object()) throw ContentError(shownName + ": a script is an object with \"steps\"");
    Script script;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = *it;
        if (key == "seed" && v.is_number_unsigned()) {
            script.seed = v.get<std::uint64_t>();
        } else if (key == "dt" && v.is_number() && v.get<double>() > 0) {
            script.dt = v.get<float>();
        } else if (key == "screen" && isPoint(v) && v[0].get<double>() >= 1 &&
                   v[1].get<double>() >= 1) {
            script.screen = {v[0].get<int>(), v[1].get<int>()};
        } else if (key == "steps" && v.is_array()) {
            for (std::size_t i = 0; i < v.size(); ++i) {
                const std::string problem = checkStep(v[i]);
                if (!problem.empty())
                    throw ContentError(shownName + ": steps[" + std::to_string(i) +
                                       "]: " + problem);
                script.steps.push_back(v[i]);
            }
        } else {
            throw ContentError(shownName + ": " + key +
                               ": expected seed (a whole number), dt (seconds), screen [w, h] "
                               "or steps (an array)");
        }
    }
    return script;
}

Script readScript(const std::filesystem::path& file) {
    const std::string shown = file.string();
    return parseScript(readJsonFile(file, shown), shown);
}

void runScript(GameSession& session, const Script& script) {
    for (const Json& step : script.steps) {
        World& world = session.world();
        const int frames = step.contains("frames") ? step["frames"].get<int>() : 1;
        if (step.contains("pointerDown")) {
            setPointer(world, step["pointerDown"]);
            world.input().setPointerHeld(true);
            session.frames(frames);
        } else if (step.contains("pointerMove")) {
            setPointer(world, step["pointerMove"]);
            session.frames(frames);
        } else if (step.contains("pointerUp")) {
            world.input().setPointerHeld(false);
            session.frames(frames);
        } else if (step.contains("frames")) {
            session.frames(frames);
        } else if (step.contains("seconds")) {
            // Frames of the fixed frame time until that much time has passed.
            const double seconds = step["seconds"].get<double>();
            session.frames(static_cast<int>(std::ceil(seconds / session.dt() - 1e-9)));
        } else if (step.contains("key")) {
            world.input().pressKey(step["key"].get<std::string>());
            session.frames(1);
        } else if (step.contains("timeScale")) {
            world.time().timeScale = step["timeScale"].get<float>();
        } else if (step.contains("call")) {
            call(session, step["call"]);
        } else if (step.contains("print")) {
            print(session, step["print"]);
        } else if (step.contains("restart")) {
            if (step["restart"].get<bool>()) session.restart();
        }
    }
}

}  // namespace corvel
