#include "FuzzSupport.hpp"

#include <unistd.h>

#include <fstream>

#include "corvel/cards/CardStack.hpp"
#include "corvel/content/Autoplay.hpp"
#include "corvel/content/Registry.hpp"
#include "corvel/flow/SecureKeystash.hpp"

namespace corvel::fuzz {

namespace fs = std::filesystem;

namespace {

class ScratchDir {
public:
    ScratchDir() : path_(fs::temp_directory_path() / ("corvel-fuzz-" + std::to_string(getpid()))) {
        fs::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

std::unique_ptr<World>& kept() {
    static std::unique_ptr<World> world;
    return world;
}

}  // namespace

const GameFolder& fuzzGame() {
    static const GameFolder game = GameFolder::load(CORVEL_FUZZ_GAME);
    return game;
}

const fs::path& scratchDir(bool fresh) {
    static const ScratchDir dir;
    if (fresh) {
        fs::remove_all(dir.path());
        fs::create_directories(dir.path());
    }
    return dir.path();
}

void writeFile(const fs::path& file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

SessionOptions quietSession() {
    SessionOptions options;
    options.store = ":memory:";
    options.seed = 1;
    options.dt = kDt;
    options.dataDir = scratchDir() / "data";
    options.output = [](const std::string&) {};
    return options;
}

std::unique_ptr<World> startGame(std::shared_ptr<PrefsStore> store) {
    const GameFolder& game = fuzzGame();
    SecureKeystash::configure(game.info().store);
    WorldOptions options;
    options.store = std::move(store);
    options.seed = 1;
    options.dataDir = scratchDir() / "data";
    auto world = std::make_unique<World>(std::move(options));
    world->input().setScreen(1080, 1920);
    game.install(*world, builtinRegistry());
    world->loadSceneNow(game.info().firstScene);
    return world;
}

World& runningGame() {
    std::unique_ptr<World>& world = kept();
    if (!world) {
        world = startGame(std::make_shared<PrefsStore>(makeMemoryBackend()));
        // Values, items and the dictionary register as they start; the first card is shown.
        for (int frame = 0; frame < 3; ++frame) world->frame(kDt);
    }
    return *world;
}

void endRun() {
    kept().reset();
}

void playCards(World& world, int answers, int maxFrames) {
    for (int answer = 0; answer < answers; ++answer) {
        // A card is answered one frame after it is first seen answerable, once it has started.
        Ref<SceneObject> waiting;
        for (int frame = 0;; ++frame) {
            CardStack* deck = CardStack::instance;
            SceneObject* card = Autoplay::answerableCard(deck);
            if (card && waiting == card) {
                if (answer % 2 == 0)
                    deck->leftSwipe();
                else
                    deck->rightSwipe();
                break;
            }
            waiting = card;
            if (frame == maxFrames) return;
            world.frame(kDt);
        }
    }
}

}  // namespace corvel::fuzz
