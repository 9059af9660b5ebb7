/*
 * Gives the fuzz targets their worlds, scratch files and card play, keeping what is costly to make
 * in function-local statics filled on first use. The game folder is read once and its resources
 * are installed once, and each world started here shares them. Before the first such world plays,
 * the resources are written out as text, and later checks compare against that text. Those checks
 * must run while no world is current, so a kept world has to be ended first.
 */
#include "FuzzSupport.hpp"

#include "FuzzCheck.hpp"

#include <unistd.h>

#include <fstream>
#include <functional>

#include "corvel/cards/CardStack.hpp"
#include "corvel/content/Autoplay.hpp"
#include "corvel/content/Registry.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/JsonRecord.hpp"

namespace corvel::fuzz {

namespace fs = std::filesystem;

namespace {

// The process id in the name keeps fuzzers running side by side out of each other's files.
class ScratchDir {
public:
    ScratchDir() : path_(fs::temp_directory_path() / ("corvel-fuzz-" + std::to_string(getpid()))) {
        fs::create_directories(path_);
    }
    // The error_code form reports a file system failure without throwing, which in a destructor
    // would end the process.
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

// The shared resources as content would write them: every template tree and data asset.
std::string resourcesText(const Resources& resources) {
    const WriteContext wc;
    // A std::function because the lambda calls itself for the children, so a change at any depth
    // of a template shows in the text.
    const std::function<Json(const SceneObject&)> tree = [&](const SceneObject& object) {
        Json components = Json::array();
        for (const auto& component : object.components())
            components.push_back(component->type()->write(*component, wc));
        Json children = Json::array();
        for (const auto& child : object.children()) children.push_back(tree(*child));
        return Json{{"name", object.name},
                    {"tag", object.tag},
                    {"active", object.activeSelf()},
                    {"transform", writeJson(object.transform, wc)},
                    {"components", std::move(components)},
                    {"children", std::move(children)}};
    };
    Json all = Json::array();
    for (const SceneObject* root : resources.templates()) all.push_back(tree(*root));
    for (const Asset* asset : resources.allAssets())
        all.push_back({{"asset", asset->name}, {"fields", asset->type()->write(*asset, wc)}});
    return all.dump();
}

// The static is filled on the first call, so that call must come before anything plays; shareWorld
// sees to it.
const std::string& installedText() {
    static const std::string text = resourcesText(*fuzzInstall().resources);
    return text;
}

// Never destroyed: at exit the thread's keystash state goes before static objects do, and a
// world that ends saves its values through it.
std::unique_ptr<World>& kept() {
    static auto* world = new std::unique_ptr<World>;
    return *world;
}

}  // namespace

const GameFolder& fuzzGame() {
    static const GameFolder game = GameFolder::load(CORVEL_FUZZ_GAME);
    return game;
}

const SharedInstall& fuzzInstall() {
    static const SharedInstall shared = fuzzGame().installShared(builtinRegistry());
    return shared;
}

std::unique_ptr<World> shareWorld(std::shared_ptr<PrefsStore> store) {
    const SharedInstall& shared = fuzzInstall();
    installedText();  // written before any play
    auto world = std::make_unique<World>(WorldOptions{std::move(store), 1, scratchDir() / "data"},
                                         shared.resources);
    fuzzGame().install(*world, builtinRegistry(), shared);
    return world;
}

void checkSharedUnchanged(bool now) {
    // Writing every template and asset costs several inputs' work: the fuzzer compares after one
    // input in kInputsPerCheck, the replay after each input (by endRun).
    static int inputs = 0;
    // With 64 inputs per check, calls 1 to 63 return here and the 64th compares. A call with `now`
    // set leaves the counter alone.
    if (!now && ++inputs % kInputsPerCheck != 0) return;
    check(World::currentOrNull() == nullptr, "the shared resources are checked outside a world");
    check(resourcesText(*fuzzInstall().resources) == installedText(),
          "play leaves the shared templates and data assets as installed");
}

const fs::path& scratchDir(bool fresh) {
    static const ScratchDir dir;
    if (fresh) {
        // Only the folder and its contents go: the path object stays, so references handed out
        // earlier remain valid.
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
    // Set from the game's store options before the world exists, so the scene already loads with
    // them in place.
    SecureKeystash::configure(game.info().store);
    auto world = shareWorld(std::move(store));
    world->input().setScreen(1080, 1920);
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
    // The world goes first, as checkSharedUnchanged fails while one is current.
    kept().reset();
    checkSharedUnchanged(true);
}

void playCards(World& world, int answers, int maxFrames) {
    for (int answer = 0; answer < answers; ++answer) {
        // A card is answered one frame after it is first seen answerable, once it has started.
        Ref<SceneObject> waiting;
        // Frame 0 never answers, as `waiting` starts empty: with a card on show it notes the card
        // and runs a frame, and frame 1 swipes if the same card is still there. A different card
        // starts the wait again. Each answer may use up to maxFrames frames, and a maxFrames of 0
        // answers nothing.
        for (int frame = 0;; ++frame) {
            CardStack* deck = CardStack::instance;
            SceneObject* card = Autoplay::answerableCard(deck);
            // The null test is needed because an empty `waiting` would otherwise match having no
            // card.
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
