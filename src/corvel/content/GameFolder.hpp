#pragma once

#include <filesystem>
#include <map>
#include <memory>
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
    // The main menu a player opens the game with in the window; empty when the window starts
    // in firstScene too. The terminal, scripted runs and the simulator play from firstScene.
    std::string menuScene;
    Vector2 referenceResolution{1080, 1920};
    KeystashSettings store;
    // The game's own value types, after the built-in ones; only names that may be declared.
    std::vector<std::string> valueTypes;
};

// The templates, data assets, sprites and clips of a game installed once, for worlds that
// only read them (made with `resources`), and what the install logged, which each such world
// logs again.
struct SharedInstall {
    std::shared_ptr<Resources> resources;
    std::vector<LogLine> lines;
    int errors = 0;
};

// A game folder read into memory: every JSON file parsed at once, so a broken file stops the
// game before it starts rather than in the middle of a reign.
class GameFolder {
public:
    // Throws ContentError for a missing game.json, a file that is not JSON, or game.json
    // settings that the game can not run with.
    static GameFolder load(const std::filesystem::path& dir);
    // game.json alone; the entries that `errors` receives are left out, the rest is read, and
    // `warnings` receives the file's warning lines.
    static GameInfo readInfo(const std::filesystem::path& dir,
                             std::vector<std::string>* errors = nullptr,
                             std::vector<std::string>* warnings = nullptr);

    const std::filesystem::path& dir() const { return dir_; }
    const GameInfo& info() const { return info_; }
    bool hasScene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

    // Declares the game's value types on this thread, puts the templates, data assets, sprites
    // and clips into the world's resources and makes the scenes loadable by name. Content
    // errors (game.json's among them) are logged, and the warnings of every file but the
    // scenes; returns the number of errors.
    int install(World& world, const Registry& registry) const;
    // The same install once, in a world of its own, for worlds that play one after another.
    SharedInstall installShared(const Registry& registry) const;
    // Install into a world made on shared.resources: they are in place already.
    int install(World& world, const Registry& registry, const SharedInstall& shared) const;
    // Builds a scene into the world, logging its file's warnings; returns the number of content
    // errors.
    int buildSceneInto(World& world, const Registry& registry, const std::string& name) const;
    // Where a JSON path of a template (its base templates applied) was written: "file: path",
    // or "file (base other): path"; empty for a template the folder does not have.
    std::string locateInTemplate(std::string_view name, std::string_view mergedPath) const;

private:
    struct AssetFile {
        std::string className;
        std::string name;
        std::string shownName;
        JsonDocument file;
    };
    struct Document {
        std::string shownName;
        JsonDocument file;
    };

    // The templates, assets, sprites and clips into the world's resources; the number of
    // errors.
    int installResources(World& world, const Registry& registry) const;
    void setSceneSource(World& world, const Registry& registry) const;
    // Applies the bases; templates_ and templateErrors_ receive the results.
    void mergeTemplates(std::map<std::string, TemplateFile, std::less<>> files);

    std::filesystem::path dir_;
    GameInfo info_;
    std::vector<std::string> infoErrors_;  // of game.json, its entries left out
    std::vector<std::string> warnings_;    // of game.json
    std::map<std::string, Document, std::less<>> scenes_;
    std::map<std::string, MergedTemplate, std::less<>> templates_;
    std::vector<std::string> templateErrors_;    // each line once, however many files share it
    std::vector<std::string> templateWarnings_;  // of the template files as read
    std::vector<std::string> fileErrors_;        // files left out for their names
    std::vector<AssetFile> assets_;
    std::vector<std::pair<std::string, std::filesystem::path>> sprites_;
    std::vector<std::pair<std::string, std::filesystem::path>> clips_;
    std::vector<std::pair<std::string, std::filesystem::path>> videos_;
};

}  // namespace corvel
