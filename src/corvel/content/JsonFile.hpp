#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/platform/Json.hpp"

namespace corvel {

// Content that cannot load at all: a file that is missing or not JSON, a game.json without
// its required settings. The message starts with the file (and line:column where known).
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How deep objects and arrays may nest in a JSON file. No content comes near it, and the
// readers of a parsed tree recurse per level.
constexpr int kMaxJsonDepth = 1000;

// A parsed JSON file.
struct JsonDocument {
    Json json;
    // "name: json.path: ..." lines for the log, one per key repeated in an object; the last
    // value of such a key is the one kept.
    std::vector<std::string> warnings;
};

// Parses JSON text; what makes it unreadable throws ContentError "name:line:column: message"
// (a syntax error, a number beyond the range of a double, nesting deeper than kMaxJsonDepth),
// where name is the file as shown to authors (relative to the game folder).
JsonDocument parseJsonText(std::string_view text, const std::string& shownName);
// The same for a file; one that can not be read throws ContentError "name: can not be read".
JsonDocument readJsonFile(const std::filesystem::path& file, const std::string& shownName);

}  // namespace corvel
