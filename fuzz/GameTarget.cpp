#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "FuzzSupport.hpp"
#include "FuzzTargets.hpp"
#include "corvel/content/Autoplay.hpp"
#include "corvel/content/SceneCheck.hpp"

namespace corvel::fuzz {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader = "=== ";

// Whether one part of a path names a file or folder inside its parent, whatever its bytes.
bool isPlainPart(std::string_view part) {
    return !part.empty() && part != "." && part != ".." &&
           part.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// The path of a game folder file, or nothing for one the game would not read: the bundle
// never writes outside the folder.
std::optional<fs::path> gameFilePath(std::string_view path) {
    if (path == "game.json") return fs::path(path);
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const std::size_t slash = path.find('/', start);
        parts.push_back(path.substr(start, slash - start));
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    if (!std::all_of(parts.begin(), parts.end(), isPlainPart)) return std::nullopt;
    const bool document = parts.size() == 2 && (parts[0] == "scenes" || parts[0] == "templates");
    const bool asset = parts.size() == 3 && parts[0] == "assets";
    if (!document && !asset) return std::nullopt;
    fs::path out;
    for (std::string_view part : parts) out /= fs::path(std::string(part));
    return out;
}

// Writes the bundle's files into `dir`; a later file of the same path wins, and a file the
// file system refuses (a name too long) is left out.
void writeBundle(std::string_view data, const fs::path& dir) {
    std::optional<fs::path> file;
    std::string content;
    const auto flush = [&] {
        if (!file) return;
        std::error_code ec;
        fs::create_directories((dir / *file).parent_path(), ec);
        if (!ec) writeFile(dir / *file, content);
    };
    std::size_t pos = 0;
    while (pos <= data.size()) {
        std::size_t end = data.find('\n', pos);
        if (end == std::string_view::npos) end = data.size();
        const std::string_view line = data.substr(pos, end - pos);
        if (line.starts_with(kHeader)) {
            flush();
            file = gameFilePath(line.substr(kHeader.size()));
            content.clear();
        } else {
            content.append(line);
            content.push_back('\n');
        }
        pos = end + 1;
    }
    flush();
}

}  // namespace

void loadGame(std::string_view data) {
    const fs::path dir = scratchDir(true) / "game";
    fs::create_directories(dir);
    writeBundle(data, dir);
    std::optional<GameFolder> game;
    try {
        game.emplace(GameFolder::load(dir));
    } catch (const ContentError&) {
        return;
    }
    const Registry& registry = builtinRegistry();
    const LineSink quiet = [](const LogLine&) {};
    checkResources(*game, registry, quiet);
    for (const std::string& scene : sceneNames(*game))
        checkScene(
            *game, registry, scene, 3, [](World&) {}, quiet);

    GameSession session(*game, quietSession());
    Autoplay autoplay(session, 1);
    int answers = 0;
    while (answers < 10 && autoplay.answerOne(100)) ++answers;
    session.restart();
    autoplay.answerOne(100);
}

}  // namespace corvel::fuzz
