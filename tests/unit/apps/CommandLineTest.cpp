/*
 * Runs corvel with one argument string after another and checks the exit status, standard output
 * and standard error that come back in a Result. Games and scripts come from the test folder or
 * are written under dir_, which also holds the store files. The store tests first play a scripted
 * game, since the later commands read what that run left in the SQLite file. Status 1 stands for a
 * script, run or store that failed, 2 for a wrong command line or content that cannot load. Many
 * messages are compared whole, so rewording one in the program means changing it here.
 */
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include <sqlite3.h>

#include "CorvelProcess.hpp"
#include "corvel/flow/SecureKeystash.hpp"

namespace {

namespace fs = std::filesystem;
using corvel::process::Result;
using corvel::process::slurp;

class CommandLine : public corvel::process::CorvelProcessTest {
protected:
    // Holds the game in game/ and script.json, the script that plays it.
    const std::string values_ = std::string(CORVEL_TEST_DIR) + "/scenes/values";
};

// The script leaves money at 40. The entry must read back through its logical key, be reported as
// missing by a plain read, and go with a wipe.
TEST_F(CommandLine, ScrambledAmountReadsBackFromTheStoreFile) {
    const std::string store = (dir_ / "prefs.sqlite").string();
    // An ASSERT, because every later command reads the store this run writes.
    ASSERT_EQ(
        corvel("run " + values_ + "/game --script " + values_ + "/script.json --store " + store)
            .status,
        0);
    const Result scrambled =
        corvel("store get --scrambled money --game " + values_ + "/game --store " + store);
    EXPECT_EQ(scrambled.status, 0) << scrambled.err;
    EXPECT_EQ(scrambled.out, "40\n");
    // The plain store has no entry under the logical key.
    const Result plain = corvel("store get money --store " + store);
    EXPECT_EQ(plain.status, 1);
    // The hint about --scrambled depends on a scrambled entry being there: 'money' has one, while
    // 'nothing' has neither kind and gets the short message.
    EXPECT_EQ(plain.err,
              "error: the store has no entry 'money'; it has a scrambled one, which --scrambled "
              "reads\n");
    EXPECT_EQ(corvel("store get nothing --store " + store).err,
              "error: the store has no entry 'nothing'\n");

    // Shows that the list has rows before the wipe; without this the empty list afterwards would
    // prove nothing.
    EXPECT_NE(corvel("store list --store " + store).out.find(" = string "), std::string::npos);
    const Result wipe = corvel("store wipe --store " + store);
    EXPECT_EQ(wipe.status, 0);
    EXPECT_EQ(corvel("store list --store " + store).out, "");
}

TEST_F(CommandLine, TheListNamesAndDecodesTheScrambledEntriesOfTheGame) {
    const std::string store = (dir_ / "prefs.sqlite").string();
    ASSERT_EQ(
        corvel("run " + values_ + "/game --script " + values_ + "/script.json --store " + store)
            .status,
        0);
    const Result named = corvel("store list --game " + values_ + "/game --store " + store);
    ASSERT_EQ(named.status, 0) << named.err;
    // A value type, its records, a counter's key from the scene, and a checksum entry.
    for (const std::string line :
         {R"(  (scrambled "money" = "40"))", R"(  (scrambled "money_min" = "40"))",
          R"(  (checksum of scrambled "money"))"}) {
        // The newline ties each note to the end of its row, so a row with further text after the
        // note would not pass.
        EXPECT_NE(named.out.find(line + "\n"), std::string::npos) << line << "\n" << named.out;
    }
    // The same entries, in the same order; without the game nothing is named.
    const Result bare = corvel("store list --store " + store);
    ASSERT_EQ(bare.status, 0);
    EXPECT_EQ(bare.out.find("(scrambled"), std::string::npos);
    std::string stripped;
    std::istringstream lines(named.out);
    for (std::string line; std::getline(lines, line);)
        stripped += line.substr(0, line.find("  (")) + "\n";
    // Each row of the named list was cut at its first "  (", and a row without a note stayed
    // whole, as find() then gives npos. Equality means that --game adds notes but no rows, and
    // changes no order.
    EXPECT_EQ(stripped, bare.out);
    EXPECT_EQ(corvel("store list --game " + (dir_ / "none").string() + " --store " + store).status,
              2);

    // An entry edited by hand is named, and said to be rejected.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(store.c_str(), &db), SQLITE_OK);
    // The row's key is the MD5 of the logical key, so the hash is needed to find it. The checksum
    // entry is left alone, and so no longer fits the value 'x'.
    const std::string edit = "UPDATE entries SET value = 'x' WHERE key = '" +
                             corvel::SecureKeystash::GenerateMD5("money") + "'";
    EXPECT_EQ(sqlite3_exec(db, edit.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // An UPDATE that matches no row still returns SQLITE_OK; the count proves that the entry was
    // really edited.
    EXPECT_EQ(sqlite3_changes(db), 1);
    // Closed before the next command, so that this connection holds nothing on the file while
    // corvel reads it.
    sqlite3_close(db);
    const Result edited = corvel("store list --game " + values_ + "/game --store " + store);
    EXPECT_NE(edited.out.find(R"(  (scrambled "money", rejected: its checksum does not match))"),
              std::string::npos)
        << edited.out;
}

// These scripts are well formed and start to run; the step fails when its turn comes. That sets
// them apart from scripts refused before the first frame, which print nothing to standard output.
TEST_F(CommandLine, AScriptStepThatCanNotBeCarriedOutFailsTheRun) {
    const std::string money = R"("target": "Values/Money", "component": "ValueScript")";
    // Each pair is a step and a part of the message it must cause. The money fragment is spliced
    // in where the target has to exist, so that the field, method or argument is what fails.
    const std::pair<std::string, std::string> cases[] = {
        {R"({"print": {)" + money + R"(, "field": "nope"}})", "no field 'nope'"},
        {R"({"call": {)" + money + R"(, "method": "nope"}})", "names no method of ValueScript"},
        {R"({"call": {"target": "Nowhere", "component": "ValueScript", "method": "setValue"}})",
         "call: no object at 'Nowhere'"},
        {R"({"key": "Lft"})", "key: no key is named 'Lft'"},
        {R"({"call": {)" + money + R"(, "method": "setValue", "arg": {"object": "Gone"}}})",
         "call: no object at 'Gone' for the argument"},
        {R"({"call": {)" + money + R"(, "method": "setValue", "arg": 1e300}})",
         "passes the number 1E+300, beyond what its parameter holds"},
    };
    for (const auto& [step, error] : cases) {
        SCOPED_TRACE(step);
        // The temporary stream closes at the end of the statement, so the script is complete on
        // disk before corvel reads it.
        std::ofstream(dir_ / "script.json")
            << R"({ "steps": [ {"frames": 2}, )" << step << R"(, {"frames": 1} ] })";
        const Result r = corvel("run " + values_ + "/game --store :memory: --script " +
                                (dir_ / "script.json").string());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find("error: "), std::string::npos);
        EXPECT_NE(r.out.find(error), std::string::npos) << r.out;
        // Standard error has just the count, while the reason is in the run's standard output. The
        // frame steps around the bad one succeed, so the count is 1.
        EXPECT_EQ(r.err, "error: 1 step of the script could not be carried out\n");
    }
}

TEST_F(CommandLine, AScriptThatIsNotOneExitsWithOneAndNamesTheStep) {
    const std::string file = (dir_ / "script.json").string();
    const std::pair<std::string, std::string> cases[] = {
        {R"({ "steps": [ { "frames": 1 }, { "jump": 3 } ] })", ": steps[1]: unknown step 'jump'"},
        {R"({ "steps": [ { "frames": 3000000000 } ] })",
         R"(: steps[0]: "frames" is a whole number of frames from 0 to 2147483647)"},
        {R"({ "steps": [ { "seconds": 1e300 } ] })",
         R"(: steps[0]: "seconds" is a number from 0 to 604800)"},
        {R"({ "steps": [ { "screen": [1920, 0] } ] })",
         R"(: steps[0]: "screen" is a size [w, h] in whole pixels from 1 to 16384)"},
        {"{ \"steps\": [\n { \"frames\": 1e400 } ] }",
         ":2:14: the number 1e400 is beyond the range of a double"},
        {R"({ "steps": [ { "frames": 1 } )",
         ":1:30: syntax error while parsing array - "
         "unexpected end of input; expected ']'"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(text);
        std::ofstream(file) << text;
        const Result r = corvel("run " + values_ + "/game --store :memory: --script " + file);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "error: " + file + error + "\n");
        // Nothing ran.
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CommandLine, ARunWithoutAScriptSaysWhatItRanAndTheCardOnShow) {
    const std::string demo = std::string(CORVEL_TEST_DIR) + "/../games/demo";
    const Result r = corvel("run " + demo + " --store :memory: --frames 10");
    ASSERT_EQ(r.status, 0) << r.err;
    // Without --dt a frame lasts 0.02 s. The pattern stops at the opening quote, so any card name
    // passes.
    EXPECT_NE(r.out.find("run: 10 frames of 0.02 s in the scene 'Main'\nrun: the card on show: '"),
              std::string::npos)
        << r.out;
    const Result noDeck = corvel("run " + values_ + "/game --store :memory: --frames 1");
    EXPECT_NE(noDeck.out.find("run: no card on show\n"), std::string::npos) << noDeck.out;
}

TEST_F(CommandLine, VersionAndUnknownCommands) {
    const Result version = corvel("--version");
    EXPECT_EQ(version.status, 0);
    // rfind with position 0 can match at the start alone, so this is a "starts with" test.
    EXPECT_EQ(version.out.rfind("corvel ", 0), 0u) << version.out;
    // Shared by the three usage errors below; a new subcommand has to be added here in its place.
    const std::string commands =
        "the commands are: run, play, store, terms, validate, new, simulate, migrate-check, schema "
        "(corvel help COMMAND describes one)\n";
    const Result bogus = corvel("bogus");
    EXPECT_EQ(bogus.status, 2);
    EXPECT_EQ(bogus.err, "error: unknown command 'bogus'; " + commands);
    const Result none = corvel("");
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.err, "error: a command is needed; " + commands);

    // What the parser finds wrong is an error line too.
    for (const char* args : {"validate", "store get k", "play a b", "run x --frames -1"}) {
        SCOPED_TRACE(args);
        const Result wrong = corvel(args);
        EXPECT_EQ(wrong.status, 2);
        EXPECT_EQ(wrong.err.rfind("error: ", 0), 0u) << wrong.err;
    }
    const struct {
        const char* args;
        const char* said;
    } ranges[] = {{"run x --frames -1", "error: --frames: Value -1 not in range 0 to 2147483647\n"},
                  {"run x --dt 0", "error: --dt: not a number of seconds above 0\n"},
                  {"run x --dt inf", "error: --dt: not a number of seconds above 0\n"}};
    for (const auto& c : ranges) {
        const Result wrong = corvel(c.args);
        EXPECT_EQ(wrong.status, 2);
        // Compares the first line with its newline. Were there no newline, npos + 1 would wrap to
        // 0 and give an empty string, which fails the check.
        EXPECT_EQ(wrong.err.substr(0, wrong.err.find('\n') + 1), c.said) << c.args;
    }

    // "help [COMMAND]" is "[COMMAND] --help".
    const Result help = corvel("help");
    EXPECT_EQ(help.status, 0) << help.err;
    // Compared with the other spelling's output, so the help text may change freely.
    EXPECT_EQ(help.out, corvel("--help").out);
    EXPECT_NE(help.out.find("Subcommands:"), std::string::npos) << help.out;
    const Result store = corvel("help store set");
    EXPECT_EQ(store.status, 0) << store.err;
    EXPECT_EQ(store.out, corvel("store set --help").out);
    EXPECT_NE(store.out.find("--scrambled"), std::string::npos) << store.out;
    const Result unknown = corvel("help bogus");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err, "error: unknown command 'bogus'; " + commands);
}

TEST_F(CommandLine, AMissingGameFolderIsNamed) {
    const fs::path missing = dir_ / "no-such-game";
    fs::create_directories(dir_ / "empty");
    const std::pair<fs::path, std::string> cases[] = {{missing, "there is no such folder"},
                                                      {dir_ / "empty", "it has no game.json"}};
    for (const auto& [folder, why] : cases) {
        // Two folders times four commands: the eight runs must give the same message whichever
        // command meets the folder.
        for (const std::string command : {"validate ", "terms ", "run ", "play "}) {
            SCOPED_TRACE(command + folder.string());
            const Result r = corvel(command + folder.string());
            EXPECT_EQ(r.status, 2);
            EXPECT_EQ(r.err,
                      "error: '" + folder.string() + "' is not a game folder: " + why + "\n");
        }
    }
}

TEST_F(CommandLine, AStoreThatCanNotBeOpenedFailsAndStaysUntouched) {
    const fs::path notADatabase = dir_ / "notes.txt";
    // An SQLite file begins with a fixed header, which a run of 'x' does not have, so the file
    // cannot pass for a database.
    const std::string text(3000, 'x');
    std::ofstream(notADatabase) << text;
    const std::string game = std::string(CORVEL_TEST_DIR) + "/scenes/values/game";
    for (const std::string& args :
         {"run " + game + " --frames 1 --store " + notADatabase.string(),
          "store list --store " + notADatabase.string(),
          "store get --scrambled money --store " + notADatabase.string()}) {
        SCOPED_TRACE(args);
        const Result r = corvel(args);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find("\"" + notADatabase.string() + "\""), std::string::npos) << r.err;
        // Checked after each command, since a reading command must leave a foreign file as it was
        // just like a run.
        EXPECT_EQ(slurp(notADatabase), text);
    }
    // SQLite names its write-ahead log after the database file with "-wal" added.
    EXPECT_FALSE(fs::exists(notADatabase.string() + "-wal"));
    // A folder, and a file in a folder that does not exist.
    for (const fs::path& bad : {dir_, dir_ / "missing" / "prefs.sqlite"}) {
        const Result r = corvel("run " + game + " --frames 1 --store " + bad.string());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(bad.string()), std::string::npos) << r.err;
    }
    // The parent folder of a store is not created on the way to the failure.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
    // Reading from a store that is not there fails instead of leaving a new, empty database
    // behind.
    EXPECT_EQ(corvel("store get x --store " + (dir_ / "none.sqlite").string()).status, 1);
    EXPECT_FALSE(fs::exists(dir_ / "none.sqlite"));
}

TEST_F(CommandLine, ContentThatCanNotLoadAndBadUsageExitWithTwo) {
    const fs::path game = dir_ / "broken";
    fs::create_directories(game / "scenes");
    std::ofstream(game / "game.json") << R"({ "name": "broken", "firstScene": "Main" })";
    std::ofstream(game / "scenes" / "Main.json") << "{ \"objects\": [\n  { \"name\": 5 ]\n}";
    const Result broken = corvel("run " + game.string() + " --store :memory:");
    EXPECT_EQ(broken.status, 2);
    EXPECT_EQ(broken.err.rfind("error: scenes/Main.json:2:15: ", 0), 0u) << broken.err;

    // A script file that is not there is a wrong command line, whatever the script would be.
    EXPECT_EQ(corvel("run " + values_ + "/game --store :memory: --script " +
                     (dir_ / "none.json").string())
                  .err,
              "error: " + (dir_ / "none.json").string() + ": can not be read\n");
    EXPECT_EQ(corvel("run " + values_ + "/game --store :memory: --script " +
                     (dir_ / "none.json").string())
                  .status,
              2);
    std::ofstream(dir_ / "script.json") << R"({ "steps": [ { "jump": 3 } ] })";
    // Two faults at once: this script alone would exit with 1, but the unknown scene decides and
    // gives 2.
    EXPECT_EQ(corvel("run " + values_ + "/game --scene Nowhere --store :memory: --script " +
                     (dir_ / "script.json").string())
                  .status,
              2);

    EXPECT_EQ(corvel("run " + values_ + "/game --scene Nowhere --store :memory:").status, 2);
    EXPECT_EQ(corvel("run " + (dir_ / "no-such-game").string()).status, 2);
    EXPECT_EQ(corvel("run --bogus").status, 2);
    EXPECT_EQ(corvel("").status, 2);
}

}  // namespace
