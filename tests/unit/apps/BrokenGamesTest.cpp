// Every folder under tests/games/broken is a game with one kind of mistake. Both commands
// that load a game must name it in the same line, exit as documented and never crash.

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CorvelProcess.hpp"

namespace {

using corvel::process::Result;

// A newline at the end adds no empty entry. Splitting lets a test ask for a whole line where a
// search in the text would also accept part of one.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class BrokenGames : public corvel::process::CorvelProcessTest {};

// Every row runs both commands on one game and looks for one line.
TEST_F(BrokenGames, EachMistakeIsOneExactLineAndItsExitStatus) {
    struct Case {
        std::string game;
        int runStatus;  // validate exits 1 where a run goes on
        std::string line;
    };
    // A game with two mistakes has two rows, each asking for its own line. The status depends on
    // where reading fails: 1e400 fits no double, so the scene can not be read and the run exits 2,
    // while 1e+300 is read but fits no int, so it is reported and the run goes on with 0. A
    // warning, as for selfincludingtemplate, makes validate exit 1 just as an error does.
    const std::vector<Case> cases = {
        {"missingfirstscene", 2, "error: game.json: firstScene: no scene 'scenes/Main.json'"},
        {"scenepath", 2, "error: game.json: firstScene: no scene 'scenes/../../x.json'"},
        {"wrongtypes", 0,
         "error: scenes/Main.json: objects[0].name: expected a string, found a number"},
        {"wrongtypes", 0,
         "error: scenes/Main.json: objects[0].components[0].fontSize: expected a number, found a "
         "string"},
        {"unknowntypes", 0,
         "error: scenes/Main.json: objects[0].components[0].type: unknown component type "
         "'Teleporter'"},
        {"unknownmembers", 0, "error: scenes/Main.json: objects[0].colour: unknown field 'colour'"},
        {"unknownmembers", 0,
         "error: scenes/Main.json: objects[0].components[0].colour: unknown field 'colour'"},
        {"danglingreference", 0,
         "error: scenes/Main.json: objects[0].components[0].onClick[0].target: no object at "
         "'Nowhere'"},
        // The deck's fallback card is the deck itself: it loads, and nothing loops.
        {"selfincludingtemplate", 0,
         "warning: Corvel warning (CardStack): 'Table' finds no translation manager in the scene; "
         "its texts are not registered for translation."},
        {"invalidutf8", 2,
         "error: scenes/Main.json:1:31: syntax error while parsing value - invalid string: "
         "ill-formed UTF-8 byte; last read: '\"Caf\\xE9\"'"},
        {"nulbytes", 2,
         "error: scenes/Main.json:1:28: syntax error while parsing value - invalid string: control "
         "character U+0000 (NUL) must be escaped to \\u0000; last read: '\"A<U+0000>'"},
        {"nulnames", 0,
         "error: scenes/Main.json: objects[0].components[0].type: unknown component type "
         "'Te\\x00xt'"},
        {"numberoverflow", 2,
         "error: scenes/Main.json:1:77: the number 1e400 is beyond the range of a double"},
        {"intoverflow", 0,
         "error: scenes/Main.json: objects[0].components[0].fontSize: the number 1e+300 is out of "
         "range"},
        {"hookargrange", 0,
         "error: scenes/Main.json: objects[0].components[0].onClick[0].arg: the number 1e+300 is "
         "out of range"},
        {"deepnesting", 2, "error: scenes/Main.json:1:1013: nesting deeper than 1000 levels"},
    };
    const std::string broken = std::string(CORVEL_TEST_DIR) + "/games/broken/";
    for (const Case& c : cases) {
        // The line is part of the trace because the game's name alone does not tell two rows of
        // one game apart.
        SCOPED_TRACE(c.game + ": " + c.line);
        // SQLite's in-memory store leaves nothing behind for the next row, and three frames give
        // the run an end.
        const Result run = corvel("run " + broken + c.game + " --store :memory: --frames 3");
        const Result validate = corvel("validate " + broken + c.game);
        EXPECT_EQ(run.status, c.runStatus);
        // validate agrees with the run on 2 and turns 0 into 1: scenepath gives 2 and 2,
        // wrongtypes 0 and 1.
        EXPECT_EQ(validate.status, c.runStatus == 2 ? 2 : 1);
        if (c.runStatus == 2) {
            // A game that can not load says why in one line, and nothing else.
            EXPECT_EQ(run.err, c.line + "\n");
            EXPECT_EQ(validate.err, c.line + "\n");
            // Joined, the two outputs are empty only if both are.
            EXPECT_EQ(run.out + validate.out, "");
        } else {
            // A game that loads has its mistakes reported on standard output, where other lines
            // may stand around them, so the line only has to be among them. The error output must
            // stay empty.
            EXPECT_THAT(linesOf(run.out), testing::Contains(c.line));
            EXPECT_THAT(linesOf(validate.out), testing::Contains(c.line));
            EXPECT_EQ(run.err + validate.err, "");
        }
    }
}

// Made here: a file name that is not UTF-8 is awkward to keep in the repository.
TEST_F(BrokenGames, AFileNameThatIsNotUtf8IsLeftOutWithItsLine) {
    const std::filesystem::path game = dir_ / "game";
    std::filesystem::create_directories(game / "scenes");
    std::filesystem::create_directories(game / "assets" / "InventoryItem");
    std::ofstream(game / "game.json") << R"({ "name": "names", "firstScene": "Main" })";
    // The scene itself is well formed, so the file name below is the mistake under test.
    std::ofstream(game / "scenes" / "Main.json")
        << R"({ "objects": [ { "name": "Items", "components": [ { "type": "Inventory" } ] } ] })";
    // In UTF-8 the byte E9 opens a sequence of three bytes, but a plain '.' follows, so the name
    // is invalid. The dot also ends the escape, as it is no hex digit.
    std::ofstream(game / "assets" / "InventoryItem" / "Caf\xE9.json") << "{}";
    // The doubled backslash makes the expected text hold the four characters \xE9, so the message
    // stays readable although the name is not UTF-8.
    const std::string line =
        "error: assets/InventoryItem/Caf\\xE9.json: a file name must be valid UTF-8; the file is "
        "left out";
    const Result run = corvel("run " + game.string() + " --store :memory: --frames 3");
    // The run leaves the file out and ends normally; validate, below, counts it as a mistake and
    // exits 1.
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_THAT(linesOf(run.out), testing::Contains(line)) << run.out;
    const Result validate = corvel("validate " + game.string());
    EXPECT_EQ(validate.status, 1);
    EXPECT_THAT(linesOf(validate.out), testing::Contains(line)) << validate.out;
}

}  // namespace
