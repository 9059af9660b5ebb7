// A wiped store after a relaunch, a game that quits in the middle of a script, and stored
// story entries whose definitions left the game, as the store's file and the command line
// show them.

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CorvelProcess.hpp"

namespace {

using corvel::process::Result;

class WipeAndQuit : public corvel::process::CorvelProcessTest {
protected:
    // The entries of the store as `store list --game` names them, without their raw keys.
    std::vector<std::string> entries(const std::string& game, const std::string& store) const {
        const Result list = corvel("store list --game " + game + " --store " + store);
        EXPECT_EQ(list.status, 0) << list.err;
        std::vector<std::string> names;
        std::istringstream lines(list.out);
        for (std::string line; std::getline(lines, line);) {
            const auto named = line.find("  (");
            names.push_back(named == std::string::npos ? line : line.substr(named + 2));
        }
        return names;
    }
    const std::string scenes_ = std::string(CORVEL_TEST_DIR) + "/scenes/";
};

TEST_F(WipeAndQuit, AWipeThenARelaunchLeavesOnlyWhatTheNewLaunchWrote) {
    const std::string game = scenes_ + "firststart/game";
    const std::string store = (dir_ / "prefs.sqlite").string();
    const Result run =
        corvel("run " + game + " --script " + scenes_ + "firststart/script.json --store " + store);
    ASSERT_EQ(run.status, 0) << run.err;
    // Before the wipe the launches held an item, money at 99 and a game in progress; the
    // components that had read them did not write them back as the wiped scene went.
    EXPECT_EQ(entries(game, store),
              (std::vector<std::string>{"(checksum of scrambled \"money\")",
                                        "(scrambled \"money\" = \"54\")", "\"GameState\" = int 1",
                                        "\"firstStartUp\" = int 1"}));
}

TEST_F(WipeAndQuit, AQuitEndsTheRunAtOnceWithEverythingSaved) {
    const std::string game = scenes_ + "quitapp/game";
    const std::string store = (dir_ / "prefs.sqlite").string();
    const Result run =
        corvel("run " + game + " --script " + scenes_ + "quitapp/script.json --store " + store);
    EXPECT_EQ(run.status, 0) << run.err;
    // The print and the relaunch after the back key never ran.
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(corvel("store get --scrambled money --game " + game + " --store " + store).out,
              "57\n");
    EXPECT_EQ(corvel("store get GameState --store " + store).out, "1\n");
}

TEST_F(WipeAndQuit, StoredEntriesThatLeftTheCatalogAreNeverListed) {
    const std::string store = (dir_ / "prefs.sqlite").string();
    const auto run = [&](const std::string& game, const std::string& key, const std::string& json,
                         const std::string& steps) {
        const std::string script = (dir_ / "script.json").string();
        std::ofstream(script) << R"({"steps":[{"frames":3},)" << steps << "]}";
        EXPECT_EQ(corvel("store set " + key + " '" + json + "' --string --scrambled --game " +
                         game + " --store " + store)
                      .status,
                  0);
        // The print lines only: the scenes' own warnings are their tests' business.
        std::istringstream lines(
            corvel("run " + game + " --script " + script + " --store " + store).out);
        std::string printed;
        for (std::string line; std::getline(lines, line);)
            if (line.starts_with("print: ")) printed += line + "\n";
        return printed;
    };
    const std::string items = run(
        scenes_ + "inventorylist/game", "Inventory",
        R"({"items":[{"itemKey":"Gone","amount":3},{"itemKey":"Potion","amount":1}]})",
        R"({"print":{"target":"Canvas/All","component":"Inventory_UIItemList","field":"listElements"}})");
    EXPECT_EQ(items,
              "print: Canvas/All.Inventory_UIItemList.listElements = [\"Canvas/All/Row\"]\n");
    std::filesystem::remove(store);
    // A finished quest that left the game still counts as finished, but has no row.
    const std::string quests = run(
        scenes_ + "questlist/game", "Quests",
        R"({"quests":[{"questKey":"Gone","activeState":"finished"}]})",
        R"({"print":{"target":"Canvas/Twice","component":"Quest_UIList","field":"listElements"}},)"
        R"({"print":{"target":"Canvas/Combined","component":"Text","field":"text"}})");
    EXPECT_EQ(quests,
              "print: Canvas/Twice.Quest_UIList.listElements = []\n"
              "print: Canvas/Combined.Text.text = \"1 / 4\"\n");
}

}  // namespace
