/*
 * Loads a game folder, or just its info, after checking that the folder and its game.json exist,
 * so the commonest mistakes get a message naming the folder.
 */
#include <filesystem>

#include "Commands.hpp"

namespace corvel {

namespace {

// A ContentError naming the folder when it is missing or holds no game.json.
void checkGameFolder(const std::string& dir) {
    namespace fs = std::filesystem;
    // With an error code the checks do not throw filesystem_error; a path that can not be examined
    // counts as missing.
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        throw ContentError("'" + dir + "' is not a game folder: there is no such folder");
    if (!fs::exists(fs::path(dir) / "game.json", ec))
        throw ContentError("'" + dir + "' is not a game folder: it has no game.json");
}

}  // namespace

GameFolder loadGame(const std::string& dir) {
    checkGameFolder(dir);
    return GameFolder::load(dir);
}

std::optional<GameFolder> loadGameOrReport(const std::string& dir) {
    try {
        return loadGame(dir);
    } catch (const ContentError& e) {
        printFailure(e.what());
        return std::nullopt;
    }
}

GameInfo readGameInfo(const std::string& dir) {
    checkGameFolder(dir);
    return GameFolder::readInfo(dir);
}

}  // namespace corvel
