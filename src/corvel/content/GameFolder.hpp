#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/content/JsonFile.hpp"
#include "corvel/content/Registry.hpp"
#include "corvel/content/TemplateBase.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

// game.json.
struct GameInfo {
    std::string name;  // also the folder of the default store: a plain file name
    std::string firstScene;
    Vector2 referenceResolution{1080, 1920};
    KeystashSettings store;
};

// A game folder read into memory: every JSON file parsed at once, so a broken file stops the
// game before it starts rather than in the middle of a reign.
class GameFolder {
public:
    // Throws ContentError for a missing game.json, a file that is not JSON, or game.json
    // settings that the game can not run with.
    static GameFolder load(const std::filesystem::path& dir);
    // game.json alone.
    static GameInfo readInfo(const std::filesystem::path& dir);

    const std::filesystem::path& dir() const { return dir_; }
    const GameInfo& info() const { return info_; }
    bool hasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

    // Puts the templates, data assets, sprites and clips into the world's resources and makes
    // the scenes loadable by name. Content errors are logged; returns their number.
    int install(World& world, const Registry& registry) const;
    // Builds a scene into the world; returns the number of content errors.
    int buildSceneInto(World& world, const Registry& registry, const std::string& name) const;

private:
    struct AssetFile {
        std::string className;
        std::string name;
        std::string shownName;
        Json json;
    };
    struct Document {
        std::string shownName;
        Json json;
    };

    std::filesystem::path dir_;
    GameInfo info_;
    std::map<std::string, Document, std::less<>> scenes_;
    std::map<std::string, MergedTemplate, std::less<>> templates_;
    std::vector<std::string> templateErrors_;  // each line once, however many files share it
    std::vector<AssetFile> assets_;
    std::vector<std::pair<std::string, std::filesystem::path>> sprites_;
    std::vector<std::pair<std::string, std::filesystem::path>> clips_;
};

}  // namespace corvel
