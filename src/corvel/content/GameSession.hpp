#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "corvel/content/GameFolder.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

struct SessionOptions {
    // ":memory:", a file, or empty for the game's default store file.
    std::string store;
    std::uint64_t seed = 0;
    float dt = 0.02f;
    int screenWidth = 1080;
    int screenHeight = 1920;
    DeviceOrientation orientation = DeviceOrientation::Portrait;
    std::string scene;              // the game's first scene when empty
    std::filesystem::path dataDir;  // the game's default data folder when empty
    // Every printed line ("info: ..." and script prints); standard output when empty.
    std::function<void(const std::string&)> output;
    // Around every frame of every launch: a window routes the pointer to its widgets before
    // the frame and draws after it.
    std::function<void(World&)> beforeFrame, afterFrame;
    // The desktop's link opener for every launch; headless runs write links to the log.
    LinkOpener::Handler openLink;
    // Resources installed once that every launch shares; each launch installs its own when
    // null. A scene's first build keeps its copy there for later loads, so an install is
    // shared by the sessions of one thread only.
    const SharedInstall* shared = nullptr;
};

// The data folder of a game: $XDG_DATA_HOME/corvel/<game>, or ~/.local/share/corvel/<game>.
std::filesystem::path defaultDataDir(const std::string& gameName);

// A running game: one world on one store, which a restart ends and starts again like a
// relaunch of the app.
class GameSession {
public:
    // Opens the store (StoreError when it can not) and starts the first scene.
    GameSession(const GameFolder& game, SessionOptions options);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    World& world() { return *world_; }
    const SessionOptions& options() const { return options_; }
    float dt() const { return options_.dt; }
    void setDt(float dt) { options_.dt = dt; }
    // Runs no frame once the game has asked to quit.
    void frames(int count);
    // The game asked to quit (ExitScript): whoever runs the session ends it with quit().
    bool quitRequested() const { return world_ && world_->quitRequested(); }
    // From the next frame on, and for every launch after it: a relaunch runs on the same device.
    void setScreen(int width, int height);
    void setOrientation(DeviceOrientation orientation);
    // Components save as the world goes; the store is reopened from its file.
    void restart();
    // Ends the game as quitting the app does. Empty when every change of the session reached
    // the store's file; otherwise what was lost, naming the file.
    std::string quit();
    void print(const std::string& line) const;
    int contentErrors() const { return contentErrors_; }

private:
    void start();
    void stop();

    const GameFolder& game_;
    SessionOptions options_;
    std::shared_ptr<PrefsStore> memoryStore_;  // an in-memory store outlives restarts
    std::unique_ptr<World> world_;
    int launches_ = 0;
    int contentErrors_ = 0;
    std::string lost_;  // the first launch whose changes did not all reach the file
};

}  // namespace corvel
