/*
 * Adds the "new" subcommand, which writes the embedded starter game into a new or empty folder and
 * names the game after that folder. The callback hands the folder text to writeNewGame, which
 * settles and checks the name before it touches the disk, then copies the embedded files one by
 * one. Only game.json changes on the way, through withName. The outcome goes back as an exit
 * status through the reference given at registration.
 */
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include "Commands.hpp"
#include "MinimalGame.hpp"
#include "corvel/platform/JsonRecord.hpp"

namespace corvel {

namespace {

namespace fs = std::filesystem;

// The folder's name becomes the game's name, which names the folder of its default store.
bool isPlainName(const std::string& name) {
    if (name.empty() || name.size() > 100) return false;
    return std::all_of(name.begin(), name.end(), [](unsigned char c) {
        return std::isalnum(c) || c == '_' || c == '-' || c == '.';
    });
}

// The result is written from the parsed object, so its layout is what dump gives, not that of the
// embedded text.
std::string withName(std::string_view gameJson, const std::string& name) {
    Json info = Json::parse(gameJson);
    info["name"] = name;
    return info.dump() + '\n';
}

int writeNewGame(const std::string& folder) {
    fs::path dir = fs::path(folder).lexically_normal();
    if (!dir.has_filename()) dir = dir.parent_path();  // "game/"
    const std::string name = dir.filename().string();
    // Both would pass isPlainName, which allows dots. "a/.." ends here too, since it normalises to
    // ".".
    if (name == "." || name == "..") {
        printFailure("new: '" + folder +
                     "' is no new folder: name it, as its name is the game's (corvel new mygame)");
        return kExitUsage;
    }
    if (!isPlainName(name)) {
        printFailure("new: '" + folder +
                     "': the folder's name is the game's name: letters, digits, '_', '-' or '.'");
        return kExitUsage;
    }
    try {
        // Nothing of an author's is ever overwritten.
        if (fs::exists(dir) && !(fs::is_directory(dir) && fs::is_empty(dir))) {
            printFailure("new: '" + folder + "' exists and is not an empty folder");
            return kExitFailure;
        }
        for (const EmbeddedFile& file : minimalGameFiles()) {
            const fs::path target = dir / fs::path(std::string(file.path));
            // Makes the game folder itself along with any folder inside it; one that is already
            // there is no error.
            fs::create_directories(target.parent_path());
            std::ofstream out(target, std::ios::binary);
            const std::string bytes =
                file.path == "game.json" ? withName(file.bytes, name) : std::string(file.bytes);
            // Flushed here because a write error that first shows in the stream's destructor would
            // go unreported.
            if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())).flush()) {
                printFailure("new: could not write '" + target.string() + "'");
                return kExitFailure;
            }
        }
    } catch (const fs::filesystem_error& e) {
        printFailure(std::string("new: ") + e.what());
        return kExitFailure;
    }
    std::cout << "Wrote the game '" << name << "' to " << dir.string() << "/\n"
              << "  corvel play " << dir.string() << "       play it in the terminal\n"
              << "  corvel validate " << dir.string() << "   check it after each change\n";
    return kExitOk;
}

}  // namespace

void addNewCommand(CLI::App& app, int& status) {
    auto* cmd = app.add_subcommand("new", "write a small game to start from into a new folder");
    auto folder = std::make_shared<std::string>();
    cmd->add_option("FOLDER", *folder, "the new game's folder; its name is the game's name")
        ->required();
    // The parser fills the string after this function has returned, so the callback shares its
    // ownership.
    cmd->callback([folder, &status] { status = writeNewGame(*folder); });
}

}  // namespace corvel
