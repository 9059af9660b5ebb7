/*
 * Runs a game as a series of launches. start() builds a World on a store, installs the content and
 * loads the scene; stop() destroys that world and records whether the store kept its changes. The
 * constructor first fills empty options from the game's defaults, so later launches reuse the same
 * settings. The screen setters write to the options as well as to the live world, because start()
 * reads only the options.
 */
#include "corvel/content/GameSession.hpp"

#include <cstdio>
#include <cstdlib>

#include "corvel/flow/SecureKeystash.hpp"

namespace corvel {

namespace fs = std::filesystem;

fs::path defaultDataDir(const std::string& gameName) {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (xdg && *xdg) {
        base = xdg;
    } else {
        // An empty variable counts as unset; with neither one set, the path is relative:
        // ./.local/share/corvel/<game>.
        const char* home = std::getenv("HOME");
        base = fs::path(home && *home ? home : ".") / ".local" / "share";
    }
    return base / "corvel" / gameName;
}

GameSession::GameSession(const GameFolder& game, SessionOptions options)
    : game_(game), options_(std::move(options)) {
    if (options_.dataDir.empty()) options_.dataDir = defaultDataDir(game.info().name);
    // Needs dataDir resolved above, since the default store lies inside it.
    if (options_.store.empty()) {
        // The default store's folder is created on first use; an explicit one must exist.
        std::error_code ec;
        fs::create_directories(options_.dataDir, ec);
        options_.store = (options_.dataDir / "prefs.sqlite").string();
    }
    // menuScene is not consulted here: a caller that wants the menu names it in options.scene.
    if (options_.scene.empty()) options_.scene = game.info().firstScene;
    start();
}

GameSession::~GameSession() {
    stop();
}

void GameSession::print(const std::string& line) const {
    if (options_.output) {
        options_.output(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

void GameSession::start() {
    SecureKeystash::configure(game_.info().store);
    WorldOptions wo;
    if (options_.store == ":memory:") {
        if (!memoryStore_) memoryStore_ = std::make_shared<PrefsStore>(makeMemoryBackend());
        wo.store = memoryStore_;
    } else {
        wo.store = std::make_shared<PrefsStore>(openSqliteBackend(options_.store));
    }
    // Each launch draws differently, as a relaunch of the app would.
    wo.seed = options_.seed + static_cast<std::uint64_t>(launches_++);
    wo.dataDir = options_.dataDir;
    world_ = std::make_unique<World>(std::move(wo),
                                     options_.shared ? options_.shared->resources : nullptr);
    // Added before the install, so the content errors it logs reach print().
    world_->log().addSink([this](const LogLine& line) {
        print(std::string(logLevelName(line.level)) + ": " + line.text);
    });
    world_->input().setScreen(options_.screenWidth, options_.screenHeight);
    world_->input().setOrientation(options_.orientation);
    if (options_.openLink) world_->links().setHandler(options_.openLink);
    // Adds up over launches: an install with 2 errors makes 4 after one restart.
    contentErrors_ += options_.shared ? game_.install(*world_, builtinRegistry(), *options_.shared)
                                      : game_.install(*world_, builtinRegistry());
    world_->loadSceneNow(options_.scene);
}

void GameSession::stop() {
    // Lets the destructor run after quit(), which has already ended the world.
    if (!world_) return;
    // Keeps the store alive past the world, so its status can be read after the final flush.
    const std::shared_ptr<PrefsStore> store = world_->sharedStore();
    // Destroying the world destroys the scene (components save) and flushes the store.
    world_.reset();
    // A relaunch reads the file again, so what did not reach it is gone for good.
    if (const StoreStatus status = store->status(); !status.saving && lost_.empty()) {
        lost_ = "store \"" + options_.store +
                "\": changes of this session could not be saved and are lost: " + status.reason;
    }
}

std::string GameSession::quit() {
    stop();
    return lost_;
}

void GameSession::frames(int count) {
    // Checked before each frame, so the frame in which the game asks to quit still finishes,
    // afterFrame included. Needs a live world, so not to be called after quit().
    for (int i = 0; i < count && !quitRequested(); ++i) {
        if (options_.beforeFrame) options_.beforeFrame(*world_);
        world_->frame(options_.dt);
        if (options_.afterFrame) options_.afterFrame(*world_);
    }
}

void GameSession::setScreen(int width, int height) {
    options_.screenWidth = width;
    options_.screenHeight = height;
    world_->input().setScreen(width, height);
}

void GameSession::setOrientation(DeviceOrientation orientation) {
    options_.orientation = orientation;
    world_->input().setOrientation(orientation);
}

void GameSession::restart() {
    stop();
    start();
}

}  // namespace corvel
