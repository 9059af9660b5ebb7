/*
 * Runs the command line with whole argument strings and checks the exit status, output and error
 * text that come back in a Result. The tests put their own files in the fixture's dir_ and pass
 * those paths as arguments. Where a store is used, the steps depend on their order: a run fills
 * the store file before later commands read, list and wipe it. Status 1 goes with a store that
 * fails to open or lacks an entry, 2 with content that can not load or bad usage.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include "CorvelProcess.hpp"

namespace {

namespace fs = std::filesystem;
using corvel::process::Result;
using corvel::process::slurp;

class CommandLine : public corvel::process::CorvelProcessTest {
protected:
    const std::string values_ = std::string(CORVEL_TEST_DIR) + "/scenes/values";
};

TEST_F(CommandLine, ScrambledAmountReadsBackFromTheStoreFile) {
    const std::string store = (dir_ / "prefs.sqlite").string();
    // An assertion, as everything below reads the store that this run writes.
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
    EXPECT_EQ(plain.err, "error: the store has no entry 'money'\n");

    // The store does hold a string entry, though not under the name 'money', so the failed plain
    // read is not due to an empty store.
    EXPECT_NE(corvel("store list --store " + store).out.find(" = string "), std::string::npos);
    const Result wipe = corvel("store wipe --store " + store);
    EXPECT_EQ(wipe.status, 0);
    EXPECT_EQ(corvel("store list --store " + store).out, "");
}

TEST_F(CommandLine, AStoreThatCanNotBeOpenedFailsAndStaysUntouched) {
    const fs::path notADatabase = dir_ / "notes.txt";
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
        // The message must give the path in quotes.
        EXPECT_NE(r.err.find("\"" + notADatabase.string() + "\""), std::string::npos) << r.err;
        EXPECT_EQ(slurp(notADatabase), text);
    }
    // SQLite keeps its write-ahead log beside the database under this suffix; a refused file must
    // not gain one.
    EXPECT_FALSE(fs::exists(notADatabase.string() + "-wal"));
    // A folder, and a file in a folder that does not exist.
    for (const fs::path& bad : {dir_, dir_ / "missing" / "prefs.sqlite"}) {
        const Result r = corvel("run " + game + " --frames 1 --store " + bad.string());
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(bad.string()), std::string::npos) << r.err;
    }
    // A failed open creates neither the folder nor, below, an empty store for a mere read.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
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
    // rfind with start 0 can match only at the beginning, so this is a prefix test.
    EXPECT_EQ(broken.err.rfind("error: scenes/Main.json:2:15: ", 0), 0u) << broken.err;

    std::ofstream(dir_ / "script.json") << R"({ "steps": [ { "jump": 3 } ] })";
    // The game is one that loads, so the status comes from the script alone.
    const Result script = corvel("run " + values_ + "/game --store :memory: --script " +
                                 (dir_ / "script.json").string());
    EXPECT_EQ(script.status, 2);
    EXPECT_NE(script.err.find("steps[0]: unknown step 'jump'"), std::string::npos) << script.err;

    // Four more ways to get 2: an unknown scene, a missing folder, an unknown option and no
    // command.
    EXPECT_EQ(corvel("run " + values_ + "/game --scene Nowhere --store :memory:").status, 2);
    EXPECT_EQ(corvel("run " + (dir_ / "no-such-game").string()).status, 2);
    EXPECT_EQ(corvel("run --bogus").status, 2);
    EXPECT_EQ(corvel("").status, 2);
}

}  // namespace
