#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "corvel/content/GameSession.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Input.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/Math.hpp"

namespace corvel {

// A script that is not one: text that is no JSON, a setting or a step that is not as the
// script format has it. It is the script's fault, not the game's: the message starts with the
// file and names the step.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The steps of a script, one kind each, as read from the file: running them reads no JSON.
namespace step {

struct Frames {
    int count = 1;
};
// Frames of the run's frame time until that much game time has passed.
struct Seconds {
    double seconds = 0;
};
// Pointer steps last `frames` frames.
struct PointerDown {
    Vector2 position;
    int frames = 1;
};
struct PointerMove {
    Vector2 position;
    int frames = 1;
};
struct PointerUp {
    int frames = 1;
};
// Pressed for one frame. A name the input does not know fails when the step runs, so the run
// still goes on to the steps after it.
struct Key {
    std::string name;
    bool known = false;
};
// Typed during one frame.
struct Text {
    std::string text;
};
struct TimeScale {
    float scale = 1;
};
struct Screen {
    int width = 0;
    int height = 0;
};
struct Orientation {
    DeviceOrientation orientation{};
};
// The argument of a call that names a scene object or an asset: looked up when the step runs,
// in whichever launch that is.
struct ObjectArg {
    std::string path;
};
struct AssetArg {
    std::string name;
};
using CallArg = std::variant<HookArg, ObjectArg, AssetArg>;
struct Call {
    std::string target, component, method;
    CallArg arg;
};
// One part of a print's dotted field path: a key, and the index it also is when it is only
// digits.
struct FieldPart {
    std::string key;
    std::optional<std::size_t> index;
};
struct Print {
    std::string target, component, field;
    std::vector<FieldPart> path;  // field, split at its dots
};
struct Restart {};

}  // namespace step

// One step of a script and its place in the file's "steps", as script errors name it
// ("steps[3]").
struct ScriptStep {
    std::size_t number = 0;
    std::variant<step::Frames, step::Seconds, step::PointerDown, step::PointerMove, step::PointerUp,
                 step::Key, step::Text, step::TimeScale, step::Screen, step::Orientation,
                 step::Call, step::Print, step::Restart>
        action;
};

// A scripted run: optional seed, frame time and screen size, then steps.
struct Script {
    std::optional<std::uint64_t> seed;
    std::optional<float> dt;
    std::optional<std::pair<int, int>> screen;
    std::vector<ScriptStep> steps;
    // Lines the run logs first: keys repeated in an object of the file.
    std::vector<std::string> warnings;
};

// Reads and checks a script: ScriptError names the file and the bad step; a file that can not
// be read throws ContentError.
Script readScript(const std::filesystem::path& file);
Script parseScript(const Json& json, const std::string& shownName);

// Runs the steps on the session, printing what print steps ask for. A step that can not be
// carried out (no such object, component, method, field, asset or key) logs an error and the
// run goes on; returns the number of such steps. When the game asks to quit, the remaining
// steps are skipped.
int runScript(GameSession& session, const Script& script);
// What a run whose script had `failed` such steps (at least one) says at its end.
std::string failedStepsMessage(int failed);

}  // namespace corvel
