/*
 * Runs the validate command on small games written to disk and compares its output and exit status
 * with exact expectations. String builders assemble the JSON: answer() feeds answers(), whose
 * result goes into card(), while scene() lists the cards in the deck. The fixture's validate()
 * lays the files of a case over a clean base game and starts the program. One test walks a table
 * of mistakes and near-identical clean games, one reads findings as JSON, and one covers games
 * kept in the source tree. Findings quote JSON paths, so the builders' layout and the expected
 * lines must change together.
 */
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "CorvelProcess.hpp"

namespace {

namespace fs = std::filesystem;
using corvel::process::Result;
using Files = std::map<std::string, std::string>;

// A card: its fields inside the EventScript entry.
std::string card(const std::string& fields) {
    // The fields are JSON members without braces around them and without a comma at either end, as
    // the comma after the type is added here. An empty string leaves the entry with its type
    // alone. The script is the only component of the template, so findings about such a card point
    // at components[0].
    return R"({ "components": [ { "type": "EventScript")" + (fields.empty() ? "" : ", " + fields) +
           " } ] }";
}

// An answer's result changing money by `add`, with more members of its modifier group.
std::string answer(int add, const std::string& more = "") {
    // The extra members land inside modifiers, beside valueChanges, and not beside modifiers
    // itself. That is why an extra given here is expected at
    // Results.resultLeft.modifiers.extras[0]. The comma is added here too, so the caller passes
    // bare members.
    return R"({ "modifiers": { "valueChanges": [ { "modifier": "money", "valueAdd": )" +
           std::to_string(add) + " } ]" + (more.empty() ? "" : ", " + more) + " } }";
}

// Gives the Results member without outer braces, so that it can stand behind other members in the
// fields of card(). The two numbers are changes of money. Equal changes on both sides are a
// finding of their own, so cases about something else pass amounts that differ, such as -5 and 5.
std::string answers(int left, int right, const std::string& leftMore = "",
                    const std::string& rightMore = "") {
    return R"("Results": { "resultLeft": )" + answer(left, leftMore) + R"(, "resultRight": )" +
           answer(right, rightMore) + " }";
}

// One value, money from 0 to 100, whose minimum ends the reign; a deck of one group of the
// cards of `group` (Calm first) with Calm as its fallback card unless `deck` says otherwise.
std::string scene(const std::string& group, const std::string& deck = R"("fallBackCard": "Calm")",
                  const std::string& groupCondition = "") {
    // The order of the objects matters: Deck is the fourth, so its findings are expected at
    // objects[3].components[0]. The group text is pasted right behind "Calm" and therefore has to
    // begin with a comma. An empty deck text leaves the fallback member out altogether, which is
    // how the case without a fallback card is made. A group condition is a bare condition object;
    // the array around it is added here.
    return R"({ "objects": [
  { "name": "Values", "components": [ { "type": "valueManager" } ], "children": [
    { "name": "Money", "components": [ { "type": "ValueScript", "valueType": "money",
        "limits": { "min": 0, "max": 100, "randomMin": 40, "randomMax": 60 },
        "events": { "OnMin": [
          { "target": "Game", "component": "GameStateManager", "method": "executeGameover" } ] } } ] } ] },
  { "name": "Game", "components": [ { "type": "GameStateManager" } ] },
  { "name": "Translation", "components": [ { "type": "TranslationManager" } ] },
  { "name": "Deck", "components": [ { "type": "CardStack", )" +
           (deck.empty() ? "" : deck + ", ") + R"("allCards": [ { "groupName": "Main", )" +
           (groupCondition.empty() ? "" : R"("subStackCondition": [ )" + groupCondition + " ], ") +
           R"("groupCards": [ "Calm")" + group + " ] } ] } ] } ] }";
}

// One row of the table: the files that make a game differ from the base game, and the complete
// result expected from validating it.
struct Case {
    // Shown with a failed check, to tell which row it came from.
    std::string name;
    Files files;                     // added to a game of the scene above with the card Calm
    // Given in the order they are printed and without line ends, which the test adds.
    std::vector<std::string> lines;  // every finding, then the summary
    // The default suits rows with findings; rows for clean games have to set 0.
    int status = 1;
};

// Each call of validate() builds its game anew, so one test can check many games in turn without
// one affecting the next.
class ValidateFindings : public corvel::process::CorvelProcessTest {
protected:
    // The flags are appended directly to the game's path on the command line, so they have to
    // begin with a space, as " --json" does.
    Result validate(const Files& files, const std::string& flags = "") const {
        const fs::path game = dir_ / "game";
        // Files left by an earlier call would otherwise stay in the game: a card or item from one
        // row could add findings to the next.
        fs::remove_all(game);
        // The base game has to be free of findings by itself, because its files take part in every
        // row that does not replace them. The first row of the table, which adds no files, checks
        // just that.
        Files all = {{"game.json", R"({ "name": "check", "firstScene": "Main" })"},
                     {"scenes/Main.json", scene("")},
                     {"templates/Calm.json", card(answers(-5, 5))}};
        // Assignment rather than insert, so that a file of the case replaces the base file of the
        // same path. A row can thus swap the scene or the card Calm and keep the rest; insert
        // would keep the base text and the fault would never reach the program.
        for (const auto& [file, text] : files) all[file] = text;
        for (const auto& [file, text] : all) {
            // The parent is created for each file, as a case may bring folders the base game
            // lacks, such as assets/InventoryItem. For a folder that exists already this does
            // nothing.
            fs::create_directories((game / file).parent_path());
            // The stream is a temporary, so it is flushed and closed at the end of this statement,
            // before the program starts and reads the file.
            std::ofstream(game / file) << text;
        }
        return corvel("validate " + game.string() + flags);
    }
};

// Shared by the rows of the table, which means that each of their games must load without content
// errors. Findings marked "error:" do not alter this count: a deck without a fallback card is an
// error and yet is summed up as 1 authoring problem.
const std::string kSummary = "validate: 0 content errors, ";
// Holds only with more than 0 of the item Key. Rows that use it also add
// assets/InventoryItem/Key.json, so that the item exists and the finding is about nobody giving
// it.
const std::string kItemCondition =
    R"("conditions": [ { "type": "items", "value": "money", "item": "Key", "itemCompareType": "greaterThan", "itemCmpValue": 0 } ])";
// Meant for the extra members of an answer. Together with the condition above it makes a clean
// game, as the item is both given and read; alone, with the item hidden, it makes the finding
// about an item that is never read.
const std::string kGiveKey =
    R"("extras": [ { "targetType": "item", "itemChange": { "item": "Key", "itemAmountAdd": 1 } } ])";

// Several faults are paired with a close game that must give no finding, so a check that reports
// too much fails as well as one that reports too little.
TEST_F(ValidateFindings, EachFaultIsOneFindingWithItsFileJsonPathAndFix) {
    // The start of the location for findings in the base card; rows append the rest of the JSON
    // path.
    const std::string calm = "templates/Calm.json: components[0]";
    // Follows from the place of Deck in scene(); moving an object there changes this index.
    const std::string deck = "scenes/Main.json: objects[3].components[0]";
    // The amounts are chosen against money's limits of 0 and 100. A change of -150 ends the reign
    // even from 100, as it leads to -50. The card Loan takes only 20, which 100 would survive, but
    // its condition admits at most 10, and 10 - 20 is -10. Findings are not listed in the order of
    // the text they concern: the placeholder row writes value, item and cost, and expects cost,
    // item and value.
    const Case cases[] = {
        {"a clean game", {}, {kSummary + "0 authoring problems in 1 scene"}, 0},
        {"a condition outside the value's limits",
         {{"scenes/Main.json", scene(R"(, "Rich")")},
          {"templates/Rich.json",
           card(R"("conditions": [ { "value": "money", "valueMin": 150, "valueMax": 200 } ], )" +
                answers(-5, 5))}},
         {"warning: templates/Rich.json: components[0].conditions[0]: the card 'Rich' can never be "
          "drawn: a condition never holds, as it needs 'money' from 150 to 200, but it can only be "
          "from 0 to 100; fix: correct the condition, or give what it needs in some answer",
          kSummary + "1 authoring problem in 1 scene"}},
        {"an item no content gives",
         {{"scenes/Main.json", scene(R"(, "Door")")},
          {"assets/InventoryItem/Key.json", "{}"},
          {"templates/Door.json", card(kItemCondition + ", " + answers(-5, 5))}},
         {"warning: templates/Door.json: components[0].conditions[0]: content reads the item "
          "'Key', "
          "but none gives it; fix: give it in an answer (an extra with \"targetType\": \"item\"), "
          "or remove what reads it",
          "warning: templates/Door.json: components[0].conditions[0]: the card 'Door' can never be "
          "drawn: a condition never holds, as it needs the item 'Key', which no content gives; "
          "fix: "
          "correct the condition, or give what it needs in some answer",
          kSummary + "2 authoring problems in 1 scene"}},
        {"an item given in an answer is no finding",
         {{"scenes/Main.json", scene(R"(, "Door")")},
          {"assets/InventoryItem/Key.json", "{}"},
          {"templates/Calm.json", card(answers(-5, 5, kGiveKey))},
          {"templates/Door.json", card(kItemCondition + ", " + answers(-5, 5))}},
         {kSummary + "0 authoring problems in 1 scene"},
         0},
        {"a dictionary entry no content sets",
         {{"scenes/Main.json", scene(R"(, "Vote")")},
          {"templates/Vote.json",
           card(
               R"("conditions": [ { "type": "dictionaryEquals", "value": "money", "gamedictionary_key": "party", "gamedictionary_comparer": "green" } ], )" +
               answers(-5, 5))}},
         {"warning: templates/Vote.json: components[0].conditions[0]: content reads the dictionary "
          "entry 'party', but none sets it; fix: set it in an answer (an extra with "
          "\"targetType\": "
          "\"dictionary\"), or correct the key",
          "warning: templates/Vote.json: components[0].conditions[0]: the card 'Vote' can never be "
          "drawn: a condition never holds, as it needs the dictionary entry 'party' to be 'green', "
          "which no content sets; fix: correct the condition, or give what it needs in some answer",
          kSummary + "2 authoring problems in 1 scene"}},
        {"a card that is not drawable and no card leads to",
         {{"scenes/Main.json", scene(R"(, "Hidden")")},
          {"templates/Hidden.json", card(R"("isDrawable": false, )" + answers(-5, 5))}},
         {"warning: templates/Hidden.json: components[0].isDrawable: the card 'Hidden' can never "
          "be "
          "drawn: it is not drawable and no card leads to it; fix: make it drawable, or the "
          "follow-up card of an answer",
          kSummary + "1 authoring problem in 1 scene"}},
        {"a group whose condition never holds",
         {{"scenes/Main.json", scene("", R"("fallBackCard": "Calm")",
                                     R"({ "value": "money", "valueMin": -20, "valueMax": -10 })")}},
         {"warning: " + deck +
              ".allCards[0].subStackCondition[0]: no card of the group 'Main' can ever be drawn: a "
              "condition of the group never holds, as it needs 'money' from -20 to -10, but it can "
              "only be from 0 to 100; fix: correct the condition, or remove it",
          kSummary + "1 authoring problem in 1 scene"}},
        {"a follow-up loop no answer leaves",
         {{"scenes/Main.json", scene(R"(, "Ping", "Pong")")},
          {"templates/Ping.json",
           card(answers(-5, 5, R"("followUpCard": "Pong")", R"("followUpCard": "Pong")"))},
          {"templates/Pong.json",
           card(answers(-6, 6, R"("followUpCard": "Ping")", R"("followUpCard": "Ping")"))}},
         {"error: templates/Ping.json: components[0].Results: every answer of the card 'Ping' "
          "leads "
          "to a follow-up card, and no answer of those leaves them (Ping -> Pong -> Ping): once "
          "shown, these cards come back for ever; fix: give one answer in the loop no follow-up "
          "card, or one that leads out of it",
          "error: templates/Pong.json: components[0].Results: every answer of the card 'Pong' "
          "leads "
          "to a follow-up card, and no answer of those leaves them (Pong -> Ping -> Pong): once "
          "shown, these cards come back for ever; fix: give one answer in the loop no follow-up "
          "card, or one that leads out of it",
          kSummary + "2 authoring problems in 1 scene"}},
        {"a loop with a way out is no finding",
         {{"scenes/Main.json", scene(R"(, "Ping", "Pong")")},
          {"templates/Ping.json",
           card(answers(-5, 5, R"("followUpCard": "Pong")", R"("followUpCard": "Pong")"))},
          {"templates/Pong.json", card(answers(-6, 6, R"("followUpCard": "Ping")"))}},
         {kSummary + "0 authoring problems in 1 scene"},
         0},
        {"an entry set in one scene and read in another is no finding",
         {{"scenes/Menu.json",
           R"({ "objects": [ { "name": "Name", "components": [ { "type": "InputField" },
               { "type": "GameDictionary_InputField", "DictionaryKey": "mayor" } ] } ] })"},
          {"templates/Calm.json",
           card(R"("textFields": { "questionText": { "textContent": "Well, {dict=mayor}?" } }, )" +
                answers(-5, 5))}},
         {kSummary + "0 authoring problems in 2 scenes"},
         0},
        {"a deck without a fallback card",
         {{"scenes/Main.json", scene("", "")}},
         {"error: " + deck +
              ".fallBackCard: the deck has no fallback card, so when no other card may be drawn "
              "none is shown; fix: name a card without conditions in \"fallBackCard\"",
          kSummary + "1 authoring problem in 1 scene"}},
        {"a conditioned fallback card",
         {{"templates/Calm.json",
           card(R"("conditions": [ { "value": "money", "valueMin": 0, "valueMax": 50 } ], )" +
                answers(-5, 5))}},
         {"warning: " + calm +
              ".conditions: the fallback card 'Calm' has conditions, but it is shown whenever no "
              "other card may be drawn, whatever they say; fix: remove its conditions, or make a "
              "card without conditions the fallback",
          kSummary + "1 authoring problem in 1 scene"}},
        {"a hidden item given but never read",
         {{"assets/InventoryItem/Key.json", R"({ "visible": false })"},
          {"templates/Calm.json", card(answers(-5, 5, kGiveKey))}},
         {"warning: assets/InventoryItem/Key.json: visible: content changes the item 'Key', but it "
          "is hidden from the inventory and no condition or placeholder reads it; fix: make it "
          "visible, read it in a condition, or remove the changes (the first is at "
          "templates/Calm.json: components[0].Results.resultLeft.modifiers.extras[0].itemChange)",
          kSummary + "1 authoring problem in 1 scene"}},
        {"a dictionary entry set but never read",
         {{"templates/Calm.json",
           card(answers(
               -5, 5,
               R"("extras": [ { "targetType": "dictionary", "dictionaryChange": { "key": "mood", "value": "sad" } } ])"))}},
         {"warning: " + calm +
              ".Results.resultLeft.modifiers.extras[0]: content sets the dictionary entry 'mood', "
              "but nothing reads it; fix: read it in a condition or a {dict=mood} placeholder, or "
              "remove the change",
          kSummary + "1 authoring problem in 1 scene"}},
        {"a history event no content records",
         {{"assets/HistoryEvent/Flood.json", R"({ "title": "The flood" })"}},
         {"warning: assets/HistoryEvent/Flood.json: no content records the history event 'Flood'; "
          "fix: record it in an answer (an extra with \"targetType\": \"timeline\"), or remove "
          "the file",
          kSummary + "1 authoring problem in 1 scene"}},
        {"a quest nothing can fulfil",
         {{"assets/QuestDefinition/Bridge.json", R"({ "questTitle": "Build the bridge" })"}},
         {"warning: assets/QuestDefinition/Bridge.json: fullfilmentConditions: the quest 'Bridge' "
          "has no fulfilment conditions and no content fulfils it, so it can never be finished; "
          "fix: give it fulfilment conditions, or fulfil it in an answer (an extra with "
          "\"targetType\": \"quest\")",
          kSummary + "1 authoring problem in 1 scene"}},
        {"placeholders naming an unknown value, item and keyword",
         {{"templates/Calm.json",
           card(
               R"("textFields": { "questionText": { "textContent": "{value=mony} {item=Sword} {cost=1}" } }, )" +
               answers(-5, 5))}},
         {"error: " + calm +
              ".textFields.questionText.textContent: the placeholder {cost=1} has the unknown "
              "keyword 'cost'; fix: use value, item, dict, change, result or format",
          "error: " + calm +
              ".textFields.questionText.textContent: the placeholder {item=Sword} names the item "
              "'Sword', which the game does not have; fix: add assets/InventoryItem/Sword.json, or "
              "correct the key",
          "error: " + calm +
              ".textFields.questionText.textContent: the placeholder {value=mony} names a value "
              "the "
              "game does not have: unknown value type 'mony'; did you mean 'money'?; fix: name a "
              "built-in value type or one of the game's \"valueTypes\"",
          kSummary + "3 authoring problems in 1 scene"}},
        {"an empty text shown in a field",
         {{"templates/Calm.json",
           R"({ "components": [ { "type": "EventScript", "textFields": { "questionText": { "textContent": "", "textField": "Question" } }, )" +
               answers(-5, 5) +
               R"( } ], "children": [ { "name": "Question", "components": [ { "type": "Text" } ] } ] })"}},
         {"warning: " + calm +
              ".textFields.questionText.textContent: the text of the card 'Calm' shown in "
              "'Question' is empty; fix: write the text, or leave the field out",
          kSummary + "1 authoring problem in 1 scene"}},
        {"answers with the same changes",
         {{"templates/Calm.json", card(answers(5, 5))}},
         {"warning: " + calm +
              ".Results.resultRight: the answers resultLeft and resultRight of the card 'Calm' "
              "make "
              "exactly the same changes, so the choice does not matter; fix: make one of them do "
              "something else",
          kSummary + "1 authoring problem in 1 scene"}},
        {"an answer that ends the reign from any amount",
         {{"templates/Calm.json", card(answers(-150, 5))}},
         {"warning: " + calm +
              ".Results.resultLeft: the answer resultLeft of the card 'Calm' ends the reign "
              "whatever the amounts are: it takes 'money' from any of 0 to 100 below its minimum "
              "0; fix: soften the change, or narrow the card's conditions if the ending is meant "
              "only for some amounts",
          kSummary + "1 authoring problem in 1 scene"}},
        {"an ending answer on a card shown only when little is left",
         {{"scenes/Main.json", scene(R"(, "Loan")")},
          {"templates/Loan.json",
           card(R"("conditions": [ { "value": "money", "valueMin": 0, "valueMax": 10 } ], )" +
                answers(-20, 5))}},
         {"warning: templates/Loan.json: components[0].Results.resultLeft: the answer resultLeft "
          "of the card 'Loan' ends the reign whatever the amounts are: it takes 'money' from any "
          "of 0 to 10 below its minimum 0; fix: soften the change, or narrow the card's "
          "conditions if the ending is meant only for some amounts",
          kSummary + "1 authoring problem in 1 scene"}},
    };
    // A failed check does not stop the loop, since only EXPECT macros are used, so one run shows
    // every row that is off.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result r = validate(c.files);
        std::string expected;
        // The last line gets its line end too, as the printed summary is expected to close with
        // one.
        for (const std::string& line : c.lines) expected += line + "\n";
        // Comparing the whole output makes a surplus finding, a missing one or a changed order
        // fail, which a search for single lines would not.
        EXPECT_EQ(r.out, expected);
        EXPECT_EQ(r.status, c.status);
        // Findings belong on standard output, even when the status is 1; standard error has to
        // stay empty.
        EXPECT_EQ(r.err, "");
    }
}

// Uses the fault of the table's row about answers with the same changes. What the text form joins
// into one line, with "; fix: " before the advice, is expected here as separate members: file,
// path, message and hint.
TEST_F(ValidateFindings, JsonListsTheSameFindingsForTools) {
    const Result r = validate({{"templates/Calm.json", card(answers(5, 5))}}, " --json");
    EXPECT_EQ(r.status, 1);
    const auto json = nlohmann::json::parse(r.out);
    // The array is compared as a whole, so a second finding or an additional member fails, while
    // the order of the members within an object does not matter.
    EXPECT_EQ(json["findings"],
              nlohmann::json::parse(R"([ { "severity": "warning", "check": "same-answers",
                  "file": "templates/Calm.json", "path": "components[0].Results.resultRight",
                  "message": "the answers resultLeft and resultRight of the card 'Calm' make exactly the same changes, so the choice does not matter",
                  "hint": "make one of them do something else" } ])"));
    // The totals go by severity, unlike the text summary, which counts content errors and
    // authoring problems.
    EXPECT_EQ(json["errors"], 0);
    EXPECT_EQ(json["warnings"], 1);
    // Content errors keep their file and path apart as well.
    const Result broken = validate({{"templates/Calm.json", R"({ "colour": 1 })"}}, " --json");
    // This has to be a copy, as auto makes it: the parsed document is a temporary that is gone
    // after this statement, and a reference into it would dangle.
    const auto lines = nlohmann::json::parse(broken.out)["findings"];
    // An assertion that ends the test, because indexing a constant JSON array past its end is
    // undefined behaviour. The output is printed to show what came instead.
    ASSERT_FALSE(lines.empty()) << broken.out;
    // Only the first finding is checked, so further ones may follow it.
    EXPECT_EQ(lines[0]["file"], "templates/Calm.json");
    // The unknown field stands at the top level of the file, so its path is the bare name, without
    // components[0] in front.
    EXPECT_EQ(lines[0]["path"], "colour");
    EXPECT_EQ(lines[0]["message"], "unknown field 'colour'");
}

// The shipped games and the guide's examples are clean. A scene case shows one behaviour, often a
// misconfiguration on purpose: its `expected-validate.txt` is the note of what validate finds
// there, and a case without one is clean.
TEST_F(ValidateFindings, ShippedGamesAreCleanAndSceneCasesNoteWhatTheyHold) {
    const fs::path tests = CORVEL_TEST_DIR;
    std::vector<fs::path> clean = {tests / "../games/demo", tests / "../games/minimal"};
    // Folders without a game.json are passed over, so the examples may hold other material too.
    // The order in which the folders are visited is unspecified, but each game is checked by
    // itself.
    for (const auto& entry : fs::directory_iterator(tests / "../docs/examples"))
        if (fs::exists(entry.path() / "game.json")) clean.push_back(entry.path());
    for (const fs::path& game : clean) {
        SCOPED_TRACE(game.string());
        const Result r = corvel("validate " + game.string());
        // Status 0 stands for no findings at all, warnings included; the output is shown to name
        // the ones that turned up.
        EXPECT_EQ(r.status, 0) << r.out;
    }
    // Counts the cases that have a note, for the check after the loop.
    int noted = 0;
    for (const auto& entry : fs::directory_iterator(tests / "scenes")) {
        // The note lies beside the game folder and not in it, so it is no part of the game that is
        // validated.
        const fs::path note = entry.path() / "expected-validate.txt";
        SCOPED_TRACE(entry.path().filename().string());
        // Runs for each entry without a look at what it is, so whatever is put into this folder
        // has to be a directory with a game folder inside.
        const Result r = corvel("validate " + (entry.path() / "game").string());
        // A new scene case with findings fails here until its note is written.
        if (!fs::exists(note)) {
            EXPECT_EQ(r.status, 0) << r.out;
            continue;
        }
        ++noted;
        // A note demands findings: once a case becomes clean, its note has to be deleted, not
        // emptied.
        EXPECT_EQ(r.status, 1);
        // The note holds the complete output, so a change in the wording of a finding means
        // updating the notes that quote it.
        EXPECT_EQ(r.out, corvel::process::slurp(note));
    }
    // If no note were found, say after the file was renamed, the comparison above would never run,
    // and cases that happen to be clean would let the test pass without it.
    EXPECT_GT(noted, 0);
}

}  // namespace
