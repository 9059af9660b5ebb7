#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Commands.hpp"
#include "corvel/cards/CardStack.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/SceneCheck.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

namespace {

// Values register at their start in the first frame; the further frames start what the first
// ones create and let the game state make its start-up decision.
constexpr int kStartFrames = 3;

// Every component of the type in the scene, active or not.
template <typename T, typename F>
void eachComponent(World& world, F&& f) {
    std::vector<T*> found;
    for (const auto& root : world.roots()) root->GetComponentsInChildren(found, true);
    for (T* component : found) f(*component);
}

// The authoring checks, one entry each. They run on a scene whose components have started and
// report through the log.
const std::function<void(World&)> kAuthoringChecks[] = {
    // Duplicate and unassigned value types among the values that registered as they started.
    [](World&) {
        if (valueManager::instance) valueManager::instance->testForDuplicatesAndMissingValues();
    },
    // A value checks its icons as it starts; those that did not start are checked here.
    [](World& w) {
        eachComponent<ValueScript>(w, [](ValueScript& v) {
            if (!v.isActiveAndEnabled()) v.testActualizeIconsBaseOnValue();
        });
    },
    // Missing and duplicate card templates of the deck.
    [](World& w) { eachComponent<CardStack>(w, [](CardStack& s) { s.testForDuplicateCards(); }); },
    // Four-answer cards that the deck's swipe input can not answer up or down.
    checkFourDirectionAnswers,
    // Conditions that name a value type the scene has no value of.
    checkConditionValues,
    // Follow-up and fallback cards that the deck can not keep by their place in its groups.
    checkCardsOutsideTheGroups,
};

std::string counted(int n, const std::string& noun) {
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

int validate(const std::string& dir) {
    std::optional<GameFolder> game;
    try {
        game.emplace(loadGame(dir));
    } catch (const ContentError& e) {
        printFailure(e.what());
        return kExitUsage;
    }
    const LineSink print = [](const LogLine& line) {
        if (line.level == LogLevel::Info) return;
        const std::string_view level =
            valueTypeLineKind(line) == ValueTypeLine::note ? "note" : logLevelName(line.level);
        std::cout << level << ": " << line.text << '\n';
    };
    const auto runChecks = [](World& world) {
        for (const auto& check : kAuthoringChecks) check(world);
    };
    const Registry& registry = builtinRegistry();
    Findings all = checkResources(*game, registry, print);
    const std::vector<std::string> scenes = sceneNames(*game);
    for (const std::string& scene : scenes)
        all += checkScene(*game, registry, scene, kStartFrames, runChecks, print);

    const int problems = all.errors - all.contentErrors + all.warnings;
    std::cout << "validate: " << counted(all.contentErrors, "content error") << ", "
              << counted(problems, "authoring problem");
    if (all.notes > 0) std::cout << ", " << counted(all.notes, "note");
    std::cout << " in " << counted(static_cast<int>(scenes.size()), "scene") << '\n';
    return all.errors + all.warnings > 0 ? kExitFailure : kExitOk;
}

}  // namespace

void addValidateCommand(CLI::App& app, int& status) {
    auto game = std::make_shared<std::string>();
    CLI::App* cmd = app.add_subcommand(
        "validate", "list the content errors and authoring problems of every scene of a game");
    cmd->add_option("game", *game, "the game folder")->required();
    cmd->footer(
        "Every scene is built into a fresh world on an in-memory store and started, then the\n"
        "authoring checks of its components run; the templates and data assets are read once.\n"
        "Every error and warning line is printed, then a summary.\n"
        "Content errors are the error lines of the game's files. Authoring problems are all\n"
        "other error and warning lines: of the components as they start and of their checks.\n"
        "Information lines, such as a check's clean report, are not problems, nor are the\n"
        "notes on value types that the game declares or names but no value has; built-in\n"
        "types that the game never names are not listed.\n"
        "Exit status: 0 when there is no error and no warning, 1 when there is any, 2 when the\n"
        "game can not be loaded at all.");
    cmd->callback([game, &status] { status = validate(*game); });
}

}  // namespace corvel
