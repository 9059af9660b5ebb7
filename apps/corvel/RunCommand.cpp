/*
 * Adds the "run" subcommand, which plays a game without a display, driven by an optional script
 * and then by a number of plain frames. The game and script are loaded first, then the settings of
 * command line and script are merged into one SessionOptions, and only then is the session made.
 * Script, frames, report and quit share one try block, so a store error in any of them ends the
 * run the same way. A game that can not be loaded or an unknown scene counts as bad usage; script
 * faults, failed steps and store trouble count as failure.
 */
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>

#include "Commands.hpp"
#include "corvel/cards/CardStack.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/content/Script.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/text/TextReplacement.hpp"

namespace corvel {

namespace {

struct RunArgs {
    std::string game;
    std::string scene;
    std::string script;
    std::uint64_t seed = 0;
    float dt = 0.02f;
    // -1 means not given, and run then picks the number itself. The option's range starts at 0, so
    // the command line can not produce it.
    int frames = -1;
    std::string store;
    std::string dataDir;
};

// Without a script nothing else would tell what the run did: the frames, the scene, and
// the card on show.
void printWhatRan(GameSession& session, int frames) {
    World& world = session.world();
    session.print("run: " + std::to_string(frames) + " frames of " +
                  formatNumber(session.dt(), "0.####") + " s in the scene '" +
                  world.activeSceneName() + "'");
    // Each link may be missing: the deck, a spawned card, or an EventScript on that card. All
    // three end in the same "no card on show" line.
    const CardStack* deck = CardStack::instance;
    const SceneObject* card = deck ? deck->spawnedCard.get() : nullptr;
    const EventScript* script = card ? card->GetComponent<EventScript>() : nullptr;
    if (!script) {
        session.print("run: no card on show");
        return;
    }
    const EventScript::eventTexts& texts = script->textFields;
    const auto shown = [](const EventScript::eventText& text) {
        return TextReplacement::TranslateAndReplace(text.textContent);
    };
    session.print("run: the card on show: '" + card->name + "': " + shown(texts.titleText) + ": " +
                  shown(texts.questionText));
}

int run(const RunArgs& args, const CLI::App& cmd) {
    // Declared before the try block because the session needs it afterwards. Each catch returns,
    // so past the block it holds a value.
    std::optional<GameFolder> game;
    Script script;
    try {
        game.emplace(loadGame(args.game));
        // Bad usage is reported before a fault of the script.
        if (!args.scene.empty() && !game->hasScene(args.scene)) {
            printFailure("the game has no scene '" + args.scene + "'");
            return kExitUsage;
        }
        if (!args.script.empty()) script = readScript(args.script);
    } catch (const ContentError& e) {
        printFailure(e.what());
        return kExitUsage;
    } catch (const ScriptError& e) {
        printFailure(e.what());
        return kExitFailure;
    }
    SessionOptions options;
    options.store = args.store;
    options.dataDir = args.dataDir;
    options.scene = args.scene;
    // The command line wins over the script's own settings.
    options.seed = cmd.count("--seed") ? args.seed : script.seed.value_or(0);
    // count tells a given option from its default, which args.dt alone can not. With 0.05 in the
    // script, --dt 0.01 gives 0.01 and no option gives 0.05; with neither, 0.02 stays.
    options.dt = cmd.count("--dt") ? args.dt : script.dt.value_or(args.dt);
    if (script.screen) {
        options.screenWidth = script.screen->first;
        options.screenHeight = script.screen->second;
    }
    std::unique_ptr<GameSession> session;
    int failedSteps = 0;
    try {
        session = std::make_unique<GameSession>(*game, options);
        failedSteps = runScript(*session, script);
        // An explicit --frames 0 is kept. When it is left out, a run without a script gets 300
        // frames, 6 seconds at the default 0.02, and a scripted one gets none beyond its steps.
        const int frames = args.frames >= 0 ? args.frames : (args.script.empty() ? 300 : 0);
        session->frames(frames);
        if (args.script.empty()) printWhatRan(*session, frames);
        // Checked before failedSteps, so a text from quit is what gets reported when both went
        // wrong.
        if (const std::string lost = session->quit(); !lost.empty()) {
            printFailure(lost);
            return kExitFailure;
        }
    } catch (const StoreError& e) {
        printFailure(e.what());
        return kExitFailure;
    }
    if (failedSteps > 0) {
        printFailure(failedStepsMessage(failedSteps));
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

void addRunCommand(CLI::App& app, int& status) {
    auto args = std::make_shared<RunArgs>();
    CLI::App* cmd = app.add_subcommand("run", "run a game headless, optionally from a script");
    cmd->add_option("game", args->game, "the game folder")->required();
    cmd->add_option("--scene", args->scene, "start in this scene instead of the first one");
    cmd->add_option("--script", args->script, "a script of steps (JSON)");
    cmd->add_option("--seed", args->seed, "seed of the random source");
    // The parser's own number checks would name the largest double as the upper end.
    const CLI::Validator positiveSeconds(
        [](std::string& text) -> std::string {
            // strtod gives 0 for text that starts with no number and infinity for one too large,
            // such as 1e999; the test below refuses both, and "nan" as well. An empty string
            // returned from a check means the value is accepted.
            const double seconds = std::strtod(text.c_str(), nullptr);
            return std::isfinite(seconds) && seconds > 0 ? "" : "not a number of seconds above 0";
        },
        "POSITIVE");
    cmd->add_option("--dt", args->dt, "frame time in seconds")->check(positiveSeconds);
    cmd->add_option("--frames", args->frames, "frames to run after the script")
        ->check(CLI::Range(0, std::numeric_limits<int>::max()));
    cmd->add_option("--store", args->store, "store file, or :memory:");
    cmd->add_option("--data-dir", args->dataDir, "the folder the game writes files to");
    cmd->callback([args, cmd, &status] { status = run(*args, *cmd); });
}

}  // namespace corvel
