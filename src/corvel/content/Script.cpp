#include "corvel/content/Script.hpp"

#include <algorithm>
#include <boost/describe/enum.hpp>
#include <boost/mp11/algorithm.hpp>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <optional>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

#include "corvel/content/JsonFile.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Input.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/KeyCode.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/TextEncoding.hpp"

namespace corvel {

namespace {

// The longest wait a step may ask for, in seconds of game time: a week.
constexpr double kMaxSeconds = 7 * 24 * 3600;
// The fastest clock a step may set.
constexpr double kMaxTimeScale = 100;
// The largest side of a screen, in pixels: what graphics hardware commonly renders at most.
constexpr int kMaxScreenSide = 16384;

bool isNumberIn(const Json& j, double min, double max) {
    return j.is_number() && j.get<double>() >= min && j.get<double>() <= max;
}

// A position as a float pair.
bool isPoint(const Json& j) {
    return j.is_array() && j.size() == 2 && j[0].is_number() && j[1].is_number() &&
           json_detail::numberFits<float>(j[0]) && json_detail::numberFits<float>(j[1]);
}

// A side of the screen: a whole number of pixels.
bool isScreenSide(const Json& j) {
    return j.is_number() && std::trunc(j.get<double>()) == j.get<double>() &&
           isNumberIn(j, 1, kMaxScreenSide);
}

bool isScreen(const Json& j) {
    return j.is_array() && j.size() == 2 && isScreenSide(j[0]) && isScreenSide(j[1]);
}

// The size of a checked screen entry.
std::pair<int, int> screenSize(const Json& screen) {
    return {static_cast<int>(screen[0].get<double>()), static_cast<int>(screen[1].get<double>())};
}

std::optional<DeviceOrientation> orientationNamed(std::string_view name) {
    std::optional<DeviceOrientation> found;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<DeviceOrientation>>(
        [&](auto member) {
            if (name == member.name) found = member.value;
        });
    return found;
}

// "A, B or C": the orientations a step may name.
std::string orientationNames() {
    std::vector<std::string> names;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<DeviceOrientation>>(
        [&](auto member) { names.emplace_back(member.name); });
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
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
            if (!v.is_number_integer() || !json_detail::numberFits<int>(v) ||
                v.get<std::int64_t>() < 0)
                return "\"frames\" is a whole number of frames from 0 to " +
                       std::to_string(std::numeric_limits<int>::max());
        } else if (key == "seconds") {
            if (!isNumberIn(v, 0, kMaxSeconds))
                return "\"seconds\" is a number from 0 to " +
                       std::to_string(static_cast<int>(kMaxSeconds));
        } else if (key == "timeScale") {
            if (!isNumberIn(v, 0, kMaxTimeScale))
                return "\"timeScale\" is a number from 0 to " +
                       std::to_string(static_cast<int>(kMaxTimeScale));
        } else if (key == "pointerDown" || key == "pointerMove") {
            if (!isPoint(v)) return "\"" + key + "\" is a position [x, y]";
        } else if (key == "pointerUp" || key == "restart") {
            if (!v.is_boolean()) return "\"" + key + "\" is true";
        } else if (key == "key") {
            if (!v.is_string() || v.get_ref<const std::string&>().empty())
                return "\"key\" is a key name such as \"LeftArrow\"";
        } else if (key == "text") {
            if (!v.is_string()) return "\"text\" is the text typed, such as \"Ana\"";
        } else if (key == "screen") {
            if (!isScreen(v))
                return "\"screen\" is a size [w, h] in whole pixels from 1 to " +
                       std::to_string(kMaxScreenSide);
        } else if (key == "orientation") {
            if (!v.is_string() || !orientationNamed(v.get_ref<const std::string&>()))
                return "\"orientation\" is " + orientationNames();
        } else if (key == "call") {
            if (!isCall(v, true)) return "\"call\" needs target, component and method";
        } else if (key == "print") {
            if (!isCall(v, false)) return "\"print\" needs target, component and field";
        } else {
            return "unknown step '" + shownText(key) + "'";
        }
    }
    if (step.size() > 1 && !(pointer && step.size() == 2 && step.contains("frames")))
        return "a step does one thing (a pointer step may add \"frames\")";
    return {};
}

// A name the input knows a key by ("LeftArrow", "A", "7").
bool isKeyName(std::string_view name) {
    bool known = false;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<KeyCode>>([&](auto key) {
        known = known || (key.value != KeyCode::None && keyName(key.value) == name);
    });
    return known;
}

void setPointer(World& world, const Json& point) {
    world.input().setPointerPosition({point[0].get<float>(), point[1].get<float>()});
}

HookArg callArg(World& world, const Json& json, bool& failed) {
    HookArg arg;
    if (json.is_boolean()) {
        arg.value = json.get<bool>();
    } else if (json.is_number()) {
        arg.value = json.get<double>();
    } else if (json.is_string()) {
        arg.value = json.get<std::string>();
    } else if (json.is_object() && json.contains("object") && json["object"].is_string()) {
        const std::string path = json["object"].get<std::string>();
        SceneObject* object = world.find(path);
        if (!object) {
            world.log().error("call: no object at '" + shownText(path) + "' for the argument");
            failed = true;
        }
        arg.value = Ref<Object>(object);
    } else if (json.is_object() && json.contains("asset") && json["asset"].is_string()) {
        const std::string name = json["asset"].get<std::string>();
        if (Asset* asset = world.resources().findAssetOf<Asset>(name)) {
            arg.value = Ref<Object>(asset);
        } else {
            world.log().error("call: no asset named '" + shownText(name) + "'");
            failed = true;
        }
    }
    return arg;
}

// False when the call could not be made.
bool call(GameSession& session, const Json& request) {
    World& world = session.world();
    const std::string target = request["target"].get<std::string>();
    SceneObject* object = world.find(target);
    if (!object) {
        world.log().error("call: no object at '" + shownText(target) + "'");
        return false;
    }
    HookCall c;
    c.target = object;
    c.component = request["component"].get<std::string>();
    c.method = request["method"].get<std::string>();
    bool failed = false;
    if (request.contains("arg")) c.arg = callArg(world, request["arg"], failed);
    return invokeCall(c) && !failed;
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

// False when there is nothing to print.
bool print(GameSession& session, const Json& request) {
    World& world = session.world();
    const std::string target = request["target"].get<std::string>();
    const std::string component = request["component"].get<std::string>();
    const std::string field = request["field"].get<std::string>();
    const std::string name = target + "." + component + "." + field;
    // Error lines echo the request as messages show content.
    const std::string shown =
        shownText(target) + "." + shownText(component) + "." + shownText(field);
    SceneObject* object = world.find(target);
    WriteContext wc;
    wc.enumsAsNames = true;
    Json value;
    if (object && component == kObjectItself) {
        value = objectRecord(*object, wc);
    } else if (Component* c = object ? object->findComponent(component) : nullptr) {
        value = c->type()->write(*c, wc);
        // The entry's own flag, as a scene file sets it beside the fields.
        value["enabled"] = c->enabled();
    } else {
        world.log().error("print: " + shown + ": no " + shownText(component) + " on '" +
                          shownText(target) + "'");
        return false;
    }
    std::string_view rest = field;
    while (!rest.empty()) {
        const auto dot = rest.find('.');
        const std::string part(rest.substr(0, dot));
        rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
        Json next;
        std::size_t index = 0;
        const auto [end, failed] = std::from_chars(part.data(), part.data() + part.size(), index);
        // Only digits, and few enough to be an index at all.
        const bool isIndex = failed == std::errc() && end == part.data() + part.size();
        if (value.is_object() && value.contains(part)) {
            next = value[part];
        } else if (value.is_array() && isIndex && index < value.size()) {
            next = value[index];
        } else {
            world.log().error("print: " + shown + ": no field '" + shownText(part) + "'");
            return false;
        }
        value = std::move(next);
    }
    session.print("print: " + name + " = " + value.dump());
    return true;
}

}  // namespace

Script parseScript(const Json& json, const std::string& shownName) {
    if (!json.is_object()) throw ScriptError(shownName + ": a script is an object with \"steps\"");
    Script script;
    for (auto it = json.begin(); it != json.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = *it;
        if (key == "seed" && v.is_number_unsigned()) {
            script.seed = v.get<std::uint64_t>();
        } else if (key == "dt" && v.is_number() && json_detail::numberFits<float>(v) &&
                   static_cast<float>(v.get<double>()) > 0) {
            script.dt = static_cast<float>(v.get<double>());
        } else if (key == "screen" && isScreen(v)) {
            script.screen = screenSize(v);
        } else if (key == "steps" && v.is_array()) {
            for (std::size_t i = 0; i < v.size(); ++i) {
                const std::string problem = checkStep(v[i]);
                if (!problem.empty())
                    throw ScriptError(shownName + ": steps[" + std::to_string(i) + "]: " + problem);
                script.steps.push_back(v[i]);
            }
        } else {
            throw ScriptError(shownName + ": " + shownText(key) +
                              ": expected seed (a whole number), dt (seconds), screen [w, h] "
                              "(whole pixels up to " +
                              std::to_string(kMaxScreenSide) + ") or steps (an array)");
        }
    }
    return script;
}

Script readScript(const std::filesystem::path& file) {
    // Named as given on the command line, whatever its length.
    const std::string shown = validUtf8(file.string());
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(shown + ": can not be read");
    std::ostringstream text;
    text << in.rdbuf();
    JsonDocument document;
    try {
        document = parseJsonText(text.str(), shown);
    } catch (const ContentError& e) {
        // Text that is no JSON is the script's own fault, as a bad step is.
        throw ScriptError(e.what());
    }
    Script script = parseScript(document.json, shown);
    script.warnings = std::move(document.warnings);
    return script;
}

int runScript(GameSession& session, const Script& script) {
    for (const std::string& line : script.warnings) session.world().log().warning(line);
    int failed = 0;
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
            // Held to the int range: a frame time given on the command line may be tiny.
            const double frameCount =
                std::ceil(step["seconds"].get<double>() / session.dt() - 1e-9);
            session.frames(static_cast<int>(
                std::min(frameCount, static_cast<double>(std::numeric_limits<int>::max()))));
        } else if (step.contains("key")) {
            const std::string key = step["key"].get<std::string>();
            if (isKeyName(key)) {
                world.input().pressKey(key);
            } else {
                world.log().error("key: no key is named '" + shownText(key) + "'");
                ++failed;
            }
            session.frames(1);
        } else if (step.contains("text")) {
            world.input().typeText(step["text"].get<std::string>());
            session.frames(1);
        } else if (step.contains("timeScale")) {
            world.time().timeScale = step["timeScale"].get<float>();
        } else if (step.contains("screen")) {
            const auto [width, height] = screenSize(step["screen"]);
            session.setScreen(width, height);
        } else if (step.contains("orientation")) {
            session.setOrientation(
                *orientationNamed(step["orientation"].get_ref<const std::string&>()));
        } else if (step.contains("call")) {
            if (!call(session, step["call"])) ++failed;
        } else if (step.contains("print")) {
            if (!print(session, step["print"])) ++failed;
        } else if (step.contains("restart")) {
            if (step["restart"].get<bool>()) session.restart();
        }
        // A quitting app runs nothing more; the caller ends the session.
        if (session.quitRequested()) break;
    }
    return failed;
}

std::string failedStepsMessage(int failed) {
    return std::to_string(failed) + (failed == 1 ? " step of the script" : " steps of the script") +
           " could not be carried out";
}

}  // namespace corvel
