#include <filesystem>

#include "Commands.hpp"

namespace corvel {

GameFolder loadGame(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec))
        throw ContentError("'" + dir + "' is not a game folder: there is no such folder");
    if (!fs::exists(fs::path(dir) / "game.json", ec))
        throw ContentError("'" + dir + "' is not a game folder: it has no game.json");
    return GameFolder::load(dir);
}

}  // namespace corvel
