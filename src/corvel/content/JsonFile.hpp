#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

#include "corvel/platform/JsonRecord.hpp"

namespace corvel {

// Content that cannot load at all: a file that is missing or not JSON, a game.json without
// its required settings. The message starts with the file (and line:column where known).
class ContentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Parses a JSON file; a syntax error throws ContentError "name:line:column: message", where
// name is the file as shown to authors (relative to the game folder).
Json readJsonFile(const std::filesystem::path& file, const std::string& shownName);

}  // namespace corvel
