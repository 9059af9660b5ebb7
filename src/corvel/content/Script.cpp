#include "corvel/content/Script.hpp"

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
#include "corvel/platform/Input.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/KeyCode.hpp"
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

// A name the input knows a key by ("LeftArrow", "A", "7").
bool isKeyName(std::string_view name) {
    bool known = false;
    boost::mp11::mp_for_each<boost::describe::describe_enumerators<KeyCode>>([&](auto key) {
        known = known || (key.value != KeyCode::None && keyName(key.value) == name);
    });
    return known;
}

// The argument of a checked call: whatever it holds besides a flag, number, text, object or
// asset passes no argument, as in hooks.
step::CallArg callArg(const Json& call) {
    const auto found = call.find("arg");
    if (found == call.end()) return HookArg{};
    const Json& arg = *found;
    if (arg.is_boolean()) return HookArg{arg.get<bool>()};
    if (arg.is_number()) return HookArg{arg.get<double>()};
    if (arg.is_string()) return HookArg{arg.get<std::string>()};
    if (arg.is_object() && arg.contains("object") && arg["object"].is_string())
        return step::ObjectArg{arg["object"].get<std::string>()};
    if (arg.is_object() && arg.contains("asset") && arg["asset"].is_string())
        return step::AssetArg{arg["asset"].get<std::string>()};
    return HookArg{};
}

// A print's field path cut at its dots ("limits.max"); a trailing dot adds no part.
std::vector<step::FieldPart> fieldPath(std::string_view field) {
    std::vector<step::FieldPart> parts;
    while (!field.empty()) {
        const auto dot = field.find('.');
        step::FieldPart part{std::string(field.substr(0, dot)), std::nullopt};
        field = dot == std::string_view::npos ? std::string_view{} : field.substr(dot + 1);
        const std::string& key = part.key;
        std::size_t index = 0;
        const auto [end, failed] = std::from_chars(key.data(), key.data() + key.size(), index);
        // Only digits, and few enough to be an index at all.
        if (failed == std::errc() && end == key.data() + key.size()) part.index = index;
        parts.push_back(std::move(part));
    }
    return parts;
}

// Where a step stands in its file, which its errors name.
struct StepPlace {
    const std::string& file;
    std::size_t number;

    [[noreturn]] void fail(const std::string& problem) const {
        throw ScriptError(file + ": steps[" + std::to_string(number) + "]: " + problem);
    }
};

using Action = decltype(ScriptStep::action);

int readFrames(const Json& v, const StepPlace& place) {
    if (!v.is_number_integer() || !json_detail::numberFits<int>(v) || v.get<std::int64_t>() < 0)
        place.fail("\"frames\" is a whole number of frames from 0 to " +
                   std::to_string(std::numeric_limits<int>::max()));
    return v.get<int>();
}

// What the entry `key` of a step asks for, "frames" aside.
Action readAction(const std::string& key, const Json& v, const StepPlace& place) {
    if (key == "seconds") {
        if (!isNumberIn(v, 0, kMaxSeconds))
            place.fail("\"seconds\" is a number from 0 to " +
                       std::to_string(static_cast<int>(kMaxSeconds)));
        return step::Seconds{v.get<double>()};
    }
    if (key == "timeScale") {
        if (!isNumberIn(v, 0, kMaxTimeScale))
            place.fail("\"timeScale\" is a number from 0 to " +
                       std::to_string(static_cast<int>(kMaxTimeScale)));
        return step::TimeScale{v.get<float>()};
    }
    if (key == "pointerDown" || key == "pointerMove") {
        if (!isPoint(v)) place.fail("\"" + key + "\" is a position [x, y]");
        const Vector2 position{v[0].get<float>(), v[1].get<float>()};
        if (key == "pointerDown") return step::PointerDown{position};
        return step::PointerMove{position};
    }
    if (key == "pointerUp" || key == "restart") {
        // Only true: a false release or relaunch would read as one and still happen.
        if (v != true) place.fail("\"" + key + "\" is true");
        if (key == "pointerUp") return step::PointerUp{};
        return step::Restart{};
    }
    if (key == "key") {
        if (!v.is_string() || v.get_ref<const std::string&>().empty())
            place.fail("\"key\" is a key name such as \"LeftArrow\"");
        const std::string& name = v.get_ref<const std::string&>();
        return step::Key{name, isKeyName(name)};
    }
    if (key == "text") {
        if (!v.is_string()) place.fail("\"text\" is the text typed, such as \"Ana\"");
        return step::Text{v.get<std::string>()};
    }
    if (key == "screen") {
        if (!isScreen(v))
            place.fail("\"screen\" is a size [w, h] in whole pixels from 1 to " +
                       std::to_string(kMaxScreenSide));
        const auto [width, height] = screenSize(v);
        return step::Screen{width, height};
    }
    if (key == "orientation") {
        const std::optional<DeviceOrientation> orientation =
            v.is_string() ? orientationNamed(v.get_ref<const std::string&>()) : std::nullopt;
        if (!orientation) place.fail("\"orientation\" is " + orientationNames());
        return step::Orientation{*orientation};
    }
    if (key == "call") {
        if (!isCall(v, true)) place.fail("\"call\" needs target, component and method");
        return step::Call{v["target"].get<std::string>(), v["component"].get<std::string>(),
                          v["method"].get<std::string>(), callArg(v)};
    }
    if (key == "print") {
        if (!isCall(v, false)) place.fail("\"print\" needs target, component and field");
        const std::string& field = v["field"].get_ref<const std::string&>();
        return step::Print{v["target"].get<std::string>(), v["component"].get<std::string>(), field,
                           fieldPath(field)};
    }
    place.fail("unknown step '" + shownText(key) + "'");
}

// The steps that "frames" may join: those that last frames of their own.
template <class A>
concept LastsFrames = requires(A a) {
    a.frames = 1;
};

// A step as the script has it: its entries checked in their order, then that it does one
// thing.
ScriptStep readStep(const Json& json, const StepPlace& place) {
    if (!json.is_object() || json.empty())
        place.fail("a step is an object such as {\"frames\": 1}");
    std::optional<int> frames;
    std::optional<Action> action;
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (it.key() == "frames")
            frames = readFrames(*it, place);
        else
            action = readAction(it.key(), *it, place);
    }
    const bool lastsFrames =
        action && std::visit([]<class A>(const A&) { return LastsFrames<A>; }, *action);
    if (json.size() > 1 && !(json.size() == 2 && frames && lastsFrames))
        place.fail("a step does one thing (a pointer step may add \"frames\")");
    if (!action) return {place.number, step::Frames{*frames}};
    if (frames)
        std::visit(
            [&]<class A>(A& a) {
                if constexpr (LastsFrames<A>) a.frames = *frames;
            },
            *action);
    return {place.number, std::move(*action)};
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
            script.steps.reserve(v.size());
            for (std::size_t i = 0; i < v.size(); ++i)
                script.steps.push_back(readStep(v[i], StepPlace{shownName, i}));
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

}  // namespace corvel
