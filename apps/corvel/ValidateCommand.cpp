#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Commands.hpp"
#include "corvel/authoring/DeepChecks.hpp"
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

// A line the log gave, as a finding: content lines begin with their game file's place.
Finding lineFinding(const LogLine& line) {
    const std::string_view text = line.text;
    const bool inFile = text.starts_with("scenes/") || text.starts_with("templates/") ||
                        text.starts_with("assets/") || text.starts_with("game.json");
    const Finding::Severity severity =
        line.level == LogLevel::Error ? Finding::Severity::error : Finding::Severity::warning;
    if (!inFile) return {severity, "scene", {}, {}, line.text, {}};
    // "file: path: message" or "file: message".
    const std::size_t first = text.find(": ");
    const std::size_t second = first == std::string_view::npos ? first : text.find(": ", first + 2);
    const std::string_view place = text.substr(0, second);
    const std::string_view message =
        second == std::string_view::npos ? text.substr(first + 2) : text.substr(second + 2);
    return findingAt(severity, "content", place, std::string(message), {});
}

int validate(const std::string& dir, bool json) {
    const std::optional<GameFolder> game = loadGameOrReport(dir);
    if (!game) return kExitUsage;
    nlohmann::ordered_json listed = nlohmann::ordered_json::array();
    const LineSink print = [json, &listed](const LogLine& line) {
        if (line.level == LogLevel::Info) return;
        const std::string_view level =
            valueTypeLineKind(line) == ValueTypeLine::note ? "note" : logLevelName(line.level);
        if (!json) {
            std::cout << level << ": " << line.text << '\n';
            return;
        }
        nlohmann::ordered_json entry = findingJson(lineFinding(line));
        if (level == "note") entry["severity"] = "note";
        listed.push_back(std::move(entry));
    };
    std::vector<Finding> deep;
    StoryUses story;
    const Registry& registry = builtinRegistry();
    Findings all = checkResources(*game, registry, print);
    const std::vector<std::string> scenes = sceneNames(*game);
    for (const std::string& scene : scenes) {
        const auto runChecks = [&](World& world) {
            for (const auto& check : kAuthoringChecks) check(world);
            const ContentPlace place(*game, world, scene);
            for (Finding& f : runSceneChecks(world, place, story)) deep.push_back(std::move(f));
        };
        all += checkScene(*game, registry, scene, kStartFrames, runChecks, print);
    }
    checkStoryState(story, deep);
    sortFindings(deep);
    int deepErrors = 0;
    for (const Finding& f : deep) {
        deepErrors += f.severity == Finding::Severity::error;
        if (json)
            listed.push_back(findingJson(f));
        else
            std::cout << findingLine(f) << '\n';
    }
    const int deepWarnings = static_cast<int>(deep.size()) - deepErrors;
    const int errors = all.errors + deepErrors;
    const int warnings = all.warnings + deepWarnings;
    const int problems = errors - all.contentErrors + warnings;
    if (json) {
        std::cout << nlohmann::ordered_json{{"findings", std::move(listed)},
                                            {"contentErrors", all.contentErrors},
                                            {"errors", errors},
                                            {"warnings", warnings},
                                            {"notes", all.notes},
                                            {"scenes", scenes.size()}}
                         .dump(2)
                  << '\n';
    } else {
        std::cout << "validate: " << counted(all.contentErrors, "content error") << ", "
                  << counted(problems, "authoring problem");
        if (all.notes > 0) std::cout << ", " << counted(all.notes, "note");
        std::cout << " in " << counted(static_cast<int>(scenes.size()), "scene") << '\n';
    }
    return errors + warnings > 0 ? kExitFailure : kExitOk;
}

}  // namespace

void addValidateCommand(CLI::App& app, int& status) {
    auto game = std::make_shared<std::string>();
    auto json = std::make_shared<bool>(false);
    CLI::App* cmd = app.add_subcommand(
        "validate", "list the content errors and authoring problems of every scene of a game");
    cmd->add_option("game", *game, "the game folder")->required();
    cmd->add_flag("--json", *json, "print the findings as one JSON document, for editors and CI");
    cmd->footer(
        "Every scene is built into a fresh world on an in-memory store and started, then the\n"
        "authoring checks of its components run; the templates and data assets are read once.\n"
        "Every error and warning line is printed, then a summary.\n"
        "Content errors are the error lines of the game's files. Authoring problems are all\n"
        "other error and warning lines: of the components as they start and of their checks.\n"
        "Information lines, such as a check's clean report, are not problems, nor are the\n"
        "notes on value types that the game declares or names but no value has; built-in\n"
        "types that the game never names are not listed.\n"
        "Then the checks of the game as a whole: cards that can never be drawn, decks without\n"
        "a fallback card or with a conditioned one, follow-up loops no answer leaves, answers\n"
        "that make the same changes or end the reign from any amount, story state that content\n"
        "reads but never writes or writes but never reads, placeholders naming unknown values,\n"
        "items or keywords, and empty texts. Each is a line \"error:\" or \"warning:\" with the\n"
        "file, the JSON path, the finding and, after \"fix:\", how to mend it.\n"
        "--json prints one document instead: \"findings\" (severity, check, file, path,\n"
        "message, hint; the log's lines with their file and path where they name one), and the\n"
        "counts.\n"
        "Exit status: 0 when there is no error and no warning, 1 when there is any, 2 when the\n"
        "game can not be loaded at all.");
    cmd->callback([game, json, &status] { status = validate(*game, *json); });
}

}  // namespace corvel
