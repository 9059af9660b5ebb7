#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "corvel/content/GameSession.hpp"
#include "corvel/platform/JsonRecord.hpp"

namespace corvel {

// A script that is not one: text that is no JSON, a setting or a step that is not as the
// script format has it. It is the script's fault, not the game's: the message starts with the
// file and names the step.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A scripted run: optional seed, frame time and screen size, then steps.
struct Script {
    std::optional<std::uint64_t> seed;
    std::optional<float> dt;
    std::optional<std::pair<int, int>> screen;
    std::vector<Json> steps;  // each checked when the script is read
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
