#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "corvel/content/GameSession.hpp"
#include "corvel/platform/JsonRecord.hpp"

namespace corvel {

// A scripted run: optional seed, frame time and screen size, then steps.
struct Script {
    std::optional<std::uint64_t> seed;
    std::optional<float> dt;
    std::optional<std::pair<int, int>> screen;
    std::vector<Json> steps;  // each checked when the script is read
    // Lines the run logs first: keys repeated in an object of the file.
    std::vector<std::string> warnings;
};

// Reads and checks a script; ContentError names the file and the bad step.
Script readScript(const std::filesystem::path& file);
Script parseScript(const Json& json, const std::string& shownName);

// Runs the steps on the session, printing what print steps ask for. A step that can not be
// carried out (no such object, component, method, field, asset or key) logs an error and the
// run goes on; returns the number of such steps.
int runScript(GameSession& session, const Script& script);

}  // namespace corvel
