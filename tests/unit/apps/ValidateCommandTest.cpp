/*
 * Runs `corvel validate` on game folders and checks its findings, its summary line and its exit
 * status. Some games are written file by file into the test's folder, others are fixtures or games
 * of the repository. Content errors are mistakes in the files themselves, authoring problems come
 * from checking the loaded scenes; either gives status 1, while a game that can not load gives 2.
 * Many tests count whole lines, because files shared by several scenes must not be reported once
 * per scene.
 */
#include <algorithm>
#include <boost/describe.hpp>
#include <boost/mp11.hpp>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CorvelProcess.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace {

namespace fs = std::filesystem;
using corvel::process::Result;
using corvel::process::slurp;

// Splits at line ends and drops them. A final line end adds no empty entry, so "a\nb\n" gives two
// lines and back() is the summary. Empty text gives an empty vector, on which back() must not be
// called.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Matches whole lines, not parts of them, so a changed prefix or ending counts as 0.
long countOf(const std::vector<std::string>& lines, const std::string& line) {
    return std::count(lines.begin(), lines.end(), line);
}

// A value of every type under one manager: a scene the value checks have nothing to say about.
// `extra` goes into the manager's children in place of the value of type `omit`.
std::string everyValueScene(const std::string& extra = "", const std::string& omit = "") {
    std::string children;
    // Boost.Describe lists the enumerators at compile time and D.name is the enumerator's
    // spelling. A value type added to the described enum thus enters this scene without an edit
    // here.
    boost::mp11::mp_for_each<
        boost::describe::describe_enumerators<corvel::valueDefinitions::values>>([&](auto D) {
        const std::string type = D.name;
        // Leaves the lambda for this enumerator alone; the loop goes on with the next.
        if (type == omit) return;
        // The comma goes in front of each later child, so leaving out the first type does not
        // leave a stray comma at the start of the array.
        if (!children.empty()) children += ",\n";
        children += R"({ "name": "V_)" + type +
                    R"(", "components": [ { "type": "ValueScript", "valueType": ")" + type +
                    R"(" } ] })";
    });
    // The comma is added without a check, which relies on at least one value having been written
    // before it.
    if (!extra.empty()) children += ",\n" + extra;
    return R"({ "objects": [ { "name": "Values", "components": [ { "type": "valueManager" } ],
    "children": [ )" +
           children + " ] } ] }";
}

class ValidateCommand : public corvel::process::CorvelProcessTest {
protected:
    // A folder below dir_, so a test can put other things beside the game. Worked out at each
    // call, because dir_ is set up after the fixture is constructed.
    fs::path game() const { return dir_ / "game"; }

    // A file of the game under dir_; game.json names Main as the first scene.
    void write(const std::string& file, const std::string& text) const {
        // Writing the same file again replaces it, which is how some tests run several versions of
        // a scene over the same templates.
        const fs::path path = game() / file;
        fs::create_directories(path.parent_path());
        std::ofstream(path) << text;
        // Added only when it is missing, so a test that writes a game.json of its own, with value
        // types for example, keeps it. The stream above is a temporary and already closed, so that
        // file is found here.
        if (!fs::exists(game() / "game.json"))
            std::ofstream(game() / "game.json") << R"({ "name": "check", "firstScene": "Main" })";
    }

    // The folder goes into the command line as it is, without quotes.
    Result validate(const std::string& folder) const { return corvel("validate " + folder); }
};

TEST_F(ValidateCommand, AGameWithoutMistakesIsCleanInEveryScene) {
    // A value of every type leaves the value checks with no missing type to mention.
    write("scenes/Main.json", everyValueScene());
    write(
        "scenes/Menu.json",
        R"({ "objects": [ { "name": "Title", "components": [ { "type": "Text", "text": "Hi" } ] } ] })");
    write("templates/Row.json", R"({ "name": "Row", "components": [ { "type": "Text" } ] })");
    write("assets/InventoryItem/Key.json", "{}");
    const Result r = validate(game().string());
    EXPECT_EQ(r.status, 0) << r.out;
    // The whole output is compared, so a stray note or information line fails the test too. The
    // template and the asset are loaded but do not count as scenes.
    EXPECT_EQ(r.out, "validate: 0 content errors, 0 authoring problems in 2 scenes\n");
    EXPECT_EQ(r.err, "");
}

TEST_F(ValidateCommand, ContentErrorsOfEveryFileAreListedOnce) {
    // The first scene is clean: the mistakes of the others must still be found.
    write("scenes/Main.json", R"({ "objects": [ { "name": "A" } ] })");
    // One mistake per file, each of another kind: an unknown object field, an unknown component,
    // an unknown template field and an unknown asset class.
    write("scenes/Options.json", R"({ "objects": [ { "name": "B", "colour": "red" } ] })");
    write("scenes/Shop.json",
          R"({ "objects": [ { "name": "C", "components": [ { "type": "Teleporter" } ] } ] })");
    write("templates/Row.json", R"({ "name": "Row", "size": 3 })");
    write("assets/Potion/Red.json", "{}");
    const Result r = validate(game().string());
    EXPECT_EQ(r.status, 1);
    const auto lines = linesOf(r.out);
    for (const std::string line :
         {"error: scenes/Options.json: objects[0].colour: unknown field 'colour'",
          "error: scenes/Shop.json: objects[0].components[0].type: unknown component type "
          "'Teleporter'",
          "error: templates/Row.json: size: unknown field 'size'",
          "error: assets/Potion/Red.json: unknown data asset class 'Potion'"}) {
        // Every scene's world installs the templates and assets: they are reported once.
        EXPECT_EQ(countOf(lines, line), 1) << line << "\n" << r.out;
    }
    // Four errors and the summary. Together with the counts above, this leaves no room for a
    // finding that is not listed.
    EXPECT_EQ(lines.size(), 5u) << r.out;
    EXPECT_EQ(lines.back(), "validate: 4 content errors, 0 authoring problems in 3 scenes");
}

TEST_F(ValidateCommand, TheContentErrorsFixtureListsItsErrorsAndNothingElse) {
    const std::string fixture = std::string(CORVEL_TEST_DIR) + "/scenes/contenterrors";
    const Result r = validate(fixture + "/game");
    EXPECT_EQ(r.status, 1);
    // The same error lines as a run of the scene prints before its first frame.
    const auto expected = linesOf(slurp(fixture + "/expected.txt"));
    const auto lines = linesOf(r.out);
    // Fatal on failure, because the ranges below reach 11 lines into the output: 11 errors, then
    // the summary as the twelfth.
    ASSERT_EQ(lines.size(), 12u) << r.out;
    // Just the first 11 lines of the expected file are used; what a run prints after its load
    // errors does not belong to this command. The order has to agree as well.
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 11),
              std::vector<std::string>(expected.begin(), expected.begin() + 11));
    // The misnamed value takes no part, so nothing follows the errors: no duplicate or
    // unassigned-type line for the type it used to stand in for, nor for 'people', which the
    // game never names.
    EXPECT_EQ(lines.back(), "validate: 11 content errors, 0 authoring problems in 1 scene");
}

TEST_F(ValidateCommand, DuplicateValueTypesAreAuthoringProblems) {
    const Result r = validate(std::string(CORVEL_TEST_DIR) + "/scenes/valuereport/game");
    EXPECT_EQ(r.status, 1);
    const auto lines = linesOf(r.out);
    // Two objects, Army and Guard, hold the type 'army'. Each is reported by name and a further
    // line gives the count of 2, next to the line about the second manager. The texts are compared
    // letter by letter, spelling included.
    for (const std::string line :
         {"error: Multiple value managers, this is error prone.",
          "error: Multible valueScripts with the type 'army' detected. Detection on scenenode "
          "'Army'.",
          "error: Multible valueScripts with the type 'army' detected. Detection on scenenode "
          "'Guard'.",
          "error: Value type 'army' is not assigned to 2 'valueScript'."})
        EXPECT_EQ(countOf(lines, line), 1) << line << "\n" << r.out;
    // Built-in types that the game never names are left out: games use the types they need.
    EXPECT_EQ(r.out.find("Value type 'religion'"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("value types are not linked"), std::string::npos) << r.out;
    // The report's information lines are not findings.
    EXPECT_EQ(r.out.find("info: "), std::string::npos) << r.out;
    // The number of problems is left open; what matters here is that duplicates do not count as
    // content errors.
    EXPECT_EQ(lines.back().rfind("validate: 0 content errors, ", 0), 0u) << lines.back();
}

TEST_F(ValidateCommand, DuplicateCardsOfTheDeckAreAuthoringProblems) {
    // A template without a name of its own; the deck refers to it as Card, after its file.
    write("templates/Card.json", R"({ "components": [ { "type": "EventScript" } ] })");
    write("scenes/Main.json", R"({ "objects": [
        { "name": "Translation", "components": [ { "type": "TranslationManager" } ] },
        { "name": "Deck", "components": [ { "type": "CardStack", "fallBackCard": "Card",
            "allCards": [ { "groupName": "Main", "groupCards": [ "Card", "Card" ] } ] } ] } ] })");
    // The group lists the same card twice, which makes one pair.
    const Result r = validate(game().string());
    EXPECT_EQ(r.status, 1);
    // Each member of the pair is reported, then the count.
    EXPECT_EQ(countOf(linesOf(r.out),
                      "error: 2 duplicate cards in 'allCards' found. Counting of cards and "
                      "load/save of actual card could fail."),
              1)
        << r.out;
    // Two reports for the members of the pair and one for the count make 3 problems.
    EXPECT_EQ(linesOf(r.out).back(), "validate: 0 content errors, 3 authoring problems in 1 scene");
}

TEST_F(ValidateCommand, IconOrderIsCheckedOnceForEveryValueActiveOrNot) {
    // A started value checks its icons at its start, a value that never starts only in the
    // command: each mistake is reported exactly once either way.
    const std::string badIcons =
        R"("UserInterface": { "valueDependingIcons": { "baseIcons": ["Values/Extra"],
             "valueIcon": [ { "minValue": 10 }, { "minValue": 5 } ] } })";
    // 'luck' is left out of the generated values, so Extra is its single holder and no duplicate
    // report mixes in. Hidden repeats 'war', which the generated values already have, but is
    // inactive.
    write("scenes/Main.json",
          everyValueScene(R"({ "name": "Extra", "components": [ { "type": "Image" },
                { "type": "ValueScript", "valueType": "luck", )" +
                              badIcons + R"( } ] },
              { "name": "Hidden", "active": false, "components": [
                { "type": "ValueScript", "valueType": "war", )" +
                              badIcons + " } ] }",
                          "luck"));
    const Result r = validate(game().string());
    EXPECT_EQ(r.status, 1);
    const auto lines = linesOf(r.out);
    // The icon values 10 and 5 break both halves of the rule: the first is not 0 and the second
    // does not ascend. The message lists them in the order of the file, "10 - 5 - ".
    for (const std::string type : {"luck", "war"}) {
        const std::string line =
            "warning: ValueScript: value depending icon order not fitting. First minValue should "
            "start with 0 and then ascend for each element. e.g. 0 - 10 - 30 -. Order at the "
            "valueScript for '" +
            type + "' is: 10 - 5 - .";
        EXPECT_EQ(countOf(lines, line), 1) << type << "\n" << r.out;
    }
    // 'war' twice is no duplicate: the hidden value never registers.
    EXPECT_EQ(lines.back(), "validate: 0 content errors, 2 authoring problems in 1 scene") << r.out;
}

// The chain runs through the scene's own events: OnNewGame calls setRandomValues, whose range of 0
// to 0 puts money below its minimum of 10, and OnMin then calls executeGameover. The unknown field
// 'colour' is there to show whether the second load reports it again.
TEST_F(ValidateCommand, ASceneThatReloadsAsItStartsIsReportedOnce) {
    // The start amount lies under the minimum: the game is over at once and the scene reloads.
    write("scenes/Main.json", R"({ "objects": [
  { "name": "Values", "colour": 1, "components": [ { "type": "valueManager" } ], "children": [
    { "name": "Money", "components": [ { "type": "ValueScript", "valueType": "money",
        "limits": { "min": 10, "randomMin": 0, "randomMax": 0 },
        "events": { "OnMin": [
          { "target": "Game", "component": "GameStateManager", "method": "executeGameover" } ] } } ] } ] },
  { "name": "Game", "components": [ { "type": "GameStateManager", "OnNewGame": [
      { "target": "Values", "component": "valueManager", "method": "setRandomValues" } ] } ] } ] })");
    const Result r = validate(game().string());
    EXPECT_EQ(r.status, 1);
    const auto lines = linesOf(r.out);
    // The scene file is loaded twice, yet its error has to appear once.
    EXPECT_EQ(countOf(lines, "error: scenes/Main.json: objects[0].colour: unknown field 'colour'"),
              1)
        << r.out;
    // The checks see the reloaded scene's value.
    EXPECT_EQ(countOf(lines, "note: Value type 'money' is not assigned to any 'valueScript'."), 0)
        << r.out;
    // The summary uses the singular for one error. The number of authoring problems is not pinned.
    EXPECT_EQ(lines.back().rfind("validate: 1 content error, ", 0), 0u) << r.out;
}

TEST_F(ValidateCommand, FourAnswerCardsNeedTheUpAndDownHooksOfTheSwipeInput) {
    write("templates/Two.json", R"({ "components": [ { "type": "EventScript" } ] })");
    write("templates/Four.json",
          R"({ "components": [ { "type": "EventScript", "swipeType": "FourDirection" } ] })");
    // Puts the hooks into the swipe input of an otherwise fixed scene. An empty string gives an
    // input with no hooks at all.
    const auto scene = [](const std::string& hooks) {
        return R"({ "objects": [
        { "name": "Translation", "components": [ { "type": "TranslationManager" } ] },
        { "name": "Input", "components": [ { "type": "Swipe", "usualSwipes": {)" +
               hooks + R"(} } ] },
        { "name": "Deck", "components": [ { "type": "CardStack", "swipe": "Input",
            "allCards": [ { "groupName": "Main", "groupCards": [ "Two", "Four" ] } ],
            "fallBackCard": "Four" } ] } ] })";
    };
    // The hooks are bare JSON members without a comma at the end, so the third case below can join
    // them with one.
    const std::string up =
        R"("swipeUp": [ { "target": "Deck", "component": "CardStack", "method": "upSwipe" } ])";
    const std::string down = R"("swipeDown": [ { "target": "Deck", "component": "CardStack",
        "method": "downSwipe" } ])";
    // No hook, one hook and both; the second field is the part of the warning that names what is
    // absent.
    const struct {
        std::string hooks;
        std::string missing;  // empty: no finding
    } cases[] = {{"", "swipeUp and swipeDown"}, {up, "swipeDown"}, {up + "," + down, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hooks);
        // Replaces the scene of the case before; the two templates stay as they are.
        write("scenes/Main.json", scene(c.hooks));
        const Result r = validate(game().string());
        const auto lines = linesOf(r.out);
        // With both hooks in place, status 0 is the whole check, since any finding of this kind
        // would make it 1.
        if (c.missing.empty()) {
            EXPECT_EQ(r.status, 0) << r.out;
            continue;
        }
        EXPECT_EQ(r.status, 1);
        // Once, though the card is in the deck and its fallback.
        EXPECT_EQ(countOf(lines,
                          "warning: Corvel warning (CardStack): the card 'Four' has four "
                          "answers, but the swipe input 'Input' has no " +
                              c.missing + " hook, so they can never be given."),
                  1)
            << r.out;
        // One problem in all, so the two-answer card in the same group is not reported.
        EXPECT_EQ(lines.back(), "validate: 0 content errors, 1 authoring problem in 1 scene");
    }
}

TEST_F(ValidateCommand, AConditionOnAValueTheSceneLacksIsAnAuthoringProblem) {
    // Every condition is decided by its "value": an item condition without one never holds.
    write("assets/InventoryItem/Key.json", "{}");
    // The quest's condition names money, which the scene has, so it must not show up among the
    // findings.
    write("assets/QuestDefinition/Door.json", R"({ "fullfilmentConditions": { "conditions": [
        { "type": "items", "value": "money", "item": "Key" } ] } })");
    // Two of the card's conditions give no value and are reported under 'name', the type that
    // stands in for an unwritten one. They share an owner and a value, so they make a single
    // finding. 'army' is missing from the scene, while 'money' in the result is there.
    write("templates/Locked.json", R"({ "components": [ { "type": "EventScript",
        "conditions": [ { "type": "items", "item": "Key" }, { "value": "army" },
                        { "type": "items", "item": "Key", "itemCmpValue": 2 } ],
        "Results": { "resultLeft": { "resultType": "conditional",
            "conditions": [ { "value": "money" } ] } } } ] })");
    // Money is the only value of this scene. The group's own condition asks for luck, which puts a
    // second owner beside the card.
    write("scenes/Main.json", R"({ "objects": [
        { "name": "Translation", "components": [ { "type": "TranslationManager" } ] },
        { "name": "Values", "components": [ { "type": "valueManager" } ], "children": [
          { "name": "Money", "components": [ { "type": "ValueScript", "valueType": "money" } ] } ] },
        { "name": "Items", "components": [ { "type": "Inventory" } ] },
        { "name": "Deck", "components": [ { "type": "CardStack", "allCards": [
          { "groupName": "Main", "subStackCondition": [ { "value": "luck" } ],
            "groupCards": [ "Locked" ] } ], "fallBackCard": "Locked" } ] } ] })");
    const Result r = validate(game().string());
    EXPECT_EQ(r.status, 1);
    // Lines of this check are picked out by their marker, so findings of other checks do not
    // disturb the comparison.
    std::vector<std::string> found;
    for (const std::string& line : linesOf(r.out))
        if (line.find("Corvel warning (condition)") != std::string::npos) found.push_back(line);
    // Builds the whole expected line from the two parts that differ, the owner and the value.
    const auto problem = [](const std::string& owner, const std::string& value) {
        return "warning: Corvel warning (condition): a condition of " + owner +
               " is decided by the value '" + value +
               "', which the scene does not have, so it never holds; give it a \"value\" of "
               "the scene.";
    };
    // Once per owner and value, the card counted once though the deck names it twice.
    EXPECT_EQ(found, (std::vector<std::string>{problem("the group 'Main'", "luck"),
                                               problem("the card 'Locked'", "name"),
                                               problem("the card 'Locked'", "army")}))
        << r.out;
}

TEST_F(ValidateCommand, FollowUpAndFallbackCardsOutsideTheGroupsAreAuthoringProblems) {
    // The deck keeps a queued follow-up by its place in the groups: one in no group with a
    // delay would never come.
    const auto card = [](const std::string& left, const std::string& right) {
        // An empty name gives a result without a follow-up. Otherwise the delay is fixed at 1, so
        // the card is queued rather than shown next.
        const auto group = [](const std::string& next) {
            return next.empty() ? std::string("{}")
                                : R"({ "followUpCard": ")" + next +
                                      R"(", "followUpDelay": { "min": 1, "max": 1 } })";
        };
        // The left answer names its card in plain modifiers and the right one inside a random
        // result, so both places have to be searched.
        return R"({ "components": [ { "type": "EventScript", "Results": {
            "resultLeft": { "modifiers": )" +
               group(left) + R"( },
            "resultRight": { "resultType": "random", "randomModifiers": [ )" +
               group(right) + " ] } } } ] }";
    };
    write("templates/Start.json", card("Later", "Soon"));  // Soon is in a group: fine
    write("templates/Soon.json", card("", ""));
    write("templates/Later.json", card("", "Last"));  // a follow-up of a follow-up
    write("templates/Last.json", card("", ""));
    write("templates/Reward.json", card("", ""));
    write("templates/Spare.json", card("", ""));
    // Reward is named by a quest's result and by no card, so following the cards alone would miss
    // it.
    write("assets/QuestDefinition/Door.json", R"({ "fullfillmentResult": { "result": {
        "modifiers": { "followUpCard": "Reward" } } } })");
    // The second group is called Later like one of the cards, but holds just Soon. A group's name
    // does not make the card of that name a member, so Later is still reported.
    write("scenes/Main.json", R"({ "objects": [
        { "name": "Translation", "components": [ { "type": "TranslationManager" } ] },
        { "name": "Deck", "components": [ { "type": "CardStack", "allCards": [
          { "groupName": "Main", "groupCards": [ "Start" ] },
          { "groupName": "Later", "groupCards": [ "Soon" ] } ], "fallBackCard": "Spare" } ] } ] })");
    const Result r = validate(game().string());
    EXPECT_EQ(r.status, 1);
    const auto followUp = [](const std::string& name) {
        return "warning: Corvel warning (CardStack): the follow-up card '" + name +
               "' is in no group of the deck 'Deck', so a delayed follow-up is never shown and "
               "its draws are not counted; add it to a group (with \"isDrawable\": false).";
    };
    // Filtered by wording, so the list holds the findings about group membership and no others.
    std::vector<std::string> found;
    for (const std::string& line : linesOf(r.out))
        if (line.find("is in no group") != std::string::npos) found.push_back(line);
    // The fallback comes first, then the quest's card, then the cards found by following answers:
    // Start leads to Later, and Later to Last. Last is found although the card naming it is itself
    // in no group. Soon has a group and is absent from the list.
    EXPECT_EQ(found, (std::vector<std::string>{
                         "warning: Corvel warning (CardStack): the fallback card 'Spare' is in no "
                         "group of the deck 'Deck', so its draws can not be counted; add it to a "
                         "group.",
                         followUp("Reward"), followUp("Later"), followUp("Last")}))
        << r.out;

    // In a group, not drawable on their own: nothing to report.
    write("scenes/Main.json", R"({ "objects": [
        { "name": "Translation", "components": [ { "type": "TranslationManager" } ] },
        { "name": "Deck", "components": [ { "type": "CardStack", "allCards": [
          { "groupName": "Main", "groupCards": [ "Start", "Spare" ] },
          { "groupName": "Later", "groupCards": [ "Soon", "Later", "Last", "Reward" ] } ],
          "fallBackCard": "Spare" } ] } ] })");
    // Runs the same templates and quest with the new scene. Only the absence of this finding is
    // checked, not the status.
    const Result clean = validate(game().string());
    EXPECT_EQ(clean.out.find("is in no group"), std::string::npos) << clean.out;
}

TEST_F(ValidateCommand, TheGuidesExampleIsWhatItPrintsForAMisspeltTypeInTheMinimalGame) {
    const fs::path root = fs::path(CORVEL_TEST_DIR) / "..";
    // Works on a copy, so the misspelling below never touches the repository's game.
    fs::copy(root / "games" / "minimal", game(), fs::copy_options::recursive);
    const fs::path harvest = game() / "templates" / "Harvest.json";
    std::string text = slurp(harvest);
    const std::string people = R"("modifier": "people", "valueAdd": 10)";
    // Stops here when the game's text has changed; replace() would throw on a position that was
    // not found.
    ASSERT_NE(text.find(people), std::string::npos);
    text.replace(text.find(people), people.size(), R"("modifier": "peeple", "valueAdd": 10)");
    // The temporary stream closes at the end of the statement, so the new text is on disk before
    // the command runs.
    std::ofstream(harvest, std::ios::trunc) << text;

    const std::string guide = slurp(root / "docs" / "authoring.md");
    // Finds the guide's example by its opening fence together with the first words of the output,
    // so other code blocks are passed over.
    const std::size_t start = guide.find("```\nerror: templates/Harvest.json");
    ASSERT_NE(start, std::string::npos);
    // Searching from start + 3 skips the opening fence, which would otherwise be found again.
    const std::size_t end = guide.find("```", start + 3);
    const Result r = validate(game().string());
    EXPECT_EQ(r.status, 1);
    // Four characters are skipped, the fence and its line end. With start 100 and end 180 the
    // example is the 76 characters from 104 on, including the last line end, which the output has
    // too. A changed message therefore has to be changed in the guide as well.
    EXPECT_EQ(r.out, guide.substr(start + 4, end - start - 4));
}

TEST_F(ValidateCommand, TheDemoGameIsCleanWithoutNotesOnTypesItNeverNames) {
    const Result r = validate(std::string(CORVEL_TEST_DIR) + "/../games/demo");
    EXPECT_EQ(r.status, 0) << r.out;
    // The menu, the settings and the intro have no quest book or inventory: their definitions
    // are not checked against the values those scenes lack.
    EXPECT_EQ(r.out, "validate: 0 content errors, 0 authoring problems in 4 scenes\n");
}

TEST_F(ValidateCommand, AGameChecksTheValueTypesItDeclaresLikeTheBuiltInOnes) {
    // The fixture declares value types in its game.json and uses them in values, cards and
    // placeholders.
    const Result r = validate(std::string(CORVEL_TEST_DIR) + "/scenes/ownvaluetypes/game");
    EXPECT_EQ(r.status, 1);
    // Its values, cards and placeholders load without an error; a declared type that no value
    // has is a note, a placeholder naming no type a problem.
    EXPECT_EQ(r.out,
              "warning: The value 'keeper_oill' for the place holder {value=keeper_oill} is "
              "unknown.\n"
              "note: Value type 'fog' is not assigned to any 'valueScript'.\n"
              "validate: 0 content errors, 1 authoring problem, 1 note in 1 scene\n");
}

TEST_F(ValidateCommand, AMisnamedValueTypeIsOneErrorThatNamesTheNearestTypes) {
    // Written before the scene, so that write() finds a game.json and does not add its default
    // one.
    write(
        "game.json",
        R"({ "name": "check", "firstScene": "Main", "valueTypes": ["keeper_oil", "lamp_hours"] })");
    // Each misnamed value used to stand in for 'name': three of them were duplicates.
    const auto value = [](const std::string& object, const std::string& type) {
        return R"({ "name": ")" + object +
               R"(", "components": [ { "type": "ValueScript", "valueType": ")" + type +
               R"(" } ] })";
    };
    // Children 0 and 1 are named correctly, which is why the errors begin at index 2. The fourth
    // mistake sits in a condition of a card, so the check is not limited to the values themselves.
    write("scenes/Main.json",
          R"({ "objects": [ { "name": "Values", "components": [ { "type": "valueManager" } ],
                "children": [ )" +
              value("Oil", "keeper_oil") + ", " + value("Hours", "lamp_hours") + ", " +
              value("Typo", "keeper_oli") + ", " + value("People", "peeple") + ", " +
              value("Cash", "Money") + R"( ] },
              { "name": "Card", "components": [ { "type": "EventScript", "Results": {
                  "resultLeft": { "resultType": "conditional",
                    "conditions": [ { "value": "lamp_hour" } ] } } } ] },
              { "name": "Translation", "components": [ { "type": "TranslationManager" } ] } ] })");
    const Result r = validate(game().string());
    EXPECT_EQ(r.status, 1);
    // The common start of three of the errors; the index of the child follows directly.
    const std::string at = "error: scenes/Main.json: objects[0].children[";
    // The suggestions come from the declared types (keeper_oil, lamp_hours) as well as the
    // built-in ones (people, money), and 'Money' shows that case matters. Comparing the whole
    // output also proves that no duplicate or missing-type line follows.
    EXPECT_EQ(r.out,
              at +
                  "2].components[0].valueType: unknown value type 'keeper_oli'; did you mean "
                  "'keeper_oil'?\n" +
                  at +
                  "3].components[0].valueType: unknown value type 'peeple'; did you mean "
                  "'people'?\n" +
                  at +
                  "4].components[0].valueType: unknown value type 'Money'; did you mean "
                  "'money'?\n"
                  "error: scenes/Main.json: objects[1].components[0].Results.resultLeft."
                  "conditions[0].value: unknown value type 'lamp_hour'; did you mean "
                  "'lamp_hours'?\n"
                  "validate: 4 content errors, 0 authoring problems in 1 scene\n");
}

TEST_F(ValidateCommand, NamesGameJsonCanNotDeclareAreItsContentErrors) {
    // Of the six entries just the one at index 1 is a valid declaration. The others are a built-in
    // name, a repetition, a name that clashes with a record's key, a name starting with a digit,
    // and a number.
    write("game.json", R"({ "name": "check", "firstScene": "Main",
        "valueTypes": ["money", "keeper_oil", "keeper_oil", "keeper_oil_max", "2fast", 7] })");
    // Uses three of those names. keeper_oil stays declared in spite of its repetition and money is
    // built in, so both load; '2fast' was refused and is unknown here.
    write("scenes/Main.json", R"({ "objects": [
        { "name": "Values", "components": [ { "type": "valueManager" } ], "children": [
          { "name": "Oil", "components": [ { "type": "ValueScript", "valueType": "keeper_oil" } ] },
          { "name": "Cash", "components": [ { "type": "ValueScript", "valueType": "money" } ] } ] },
        { "name": "Fast", "components": [ { "type": "ValueScript", "valueType": "2fast" } ] } ] })");
    // Five errors from game.json and one from the scene make the 6 of the summary.
    const Result r = validate(game().string());
    EXPECT_EQ(r.status, 1);
    // Each once, though every scene's world declares the types; the rest of the game loads.
    EXPECT_EQ(r.out,
              "error: game.json: valueTypes[0]: 'money' is a built-in value type\n"
              "error: game.json: valueTypes[2]: 'keeper_oil' is declared twice\n"
              "error: game.json: valueTypes[3]: 'keeper_oil_max' is the key of the max record of "
              "the value type 'keeper_oil'\n"
              "error: game.json: valueTypes[4]: '2fast' is no value type name: letters, digits "
              "and '_', not starting with a digit, at most 64 characters\n"
              "error: game.json: valueTypes[5]: expected a value type name, found a number\n"
              "error: scenes/Main.json: objects[1].components[0].valueType: unknown value type "
              "'2fast'\n"
              "validate: 6 content errors, 0 authoring problems in 1 scene\n");
}

TEST_F(ValidateCommand, TheDefinitionErrorsOfCardStyleListsAreAuthoringProblems) {
    const Result r = validate(std::string(CORVEL_TEST_DIR) + "/scenes/cardstyles/game");
    EXPECT_EQ(r.status, 1);
    // Element 1 lacks two things and gets a line for each, element 2 has no style and gets one,
    // which makes 3 problems. The wording is compared exactly as the command prints it.
    EXPECT_EQ(r.out,
              "warning: The card style list 'Styles': Element 1 ('Bare (CorvelCardStyle)') is "
              "missing a missing a blueprint.\n"
              "warning: The card style list 'Styles': Element 1 ('Bare (CorvelCardStyle)') is "
              "missing a missing an icon.\n"
              "warning: The card style list 'Styles': Element 2 is missing a style.\n"
              "validate: 0 content errors, 3 authoring problems in 1 scene\n");
}

TEST_F(ValidateCommand, AGameThatCanNotLoadOrBadUsageExitsWithTwo) {
    // The object on the second line is closed by a bracket. Two spaces, the brace, a space, the
    // quoted name, the colon and the 5 with its spaces fill 14 columns, so the bracket stands at
    // column 15.
    write("scenes/Main.json", "{ \"objects\": [\n  { \"name\": 5 ]\n}");
    const Result broken = validate(game().string());
    EXPECT_EQ(broken.status, 2);
    EXPECT_EQ(broken.err.rfind("error: scenes/Main.json:2:15: ", 0), 0u) << broken.err;
    // Nothing was validated, so there is no summary; the error goes to the error stream alone.
    EXPECT_EQ(broken.out, "");

    // A folder that does not exist and a command without a folder give the same status, which
    // keeps 1 for games that were really checked.
    EXPECT_EQ(validate((dir_ / "no-such-game").string()).status, 2);
    EXPECT_EQ(corvel("validate").status, 2);
    EXPECT_EQ(corvel("validate " + game().string() + " --bogus").status, 2);
}

}  // namespace
