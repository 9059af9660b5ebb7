/*
 * Checks how progress saved under one version of a game's content is compared with another
 * version. The first test writes stored entries by hand through a World, copies them out and hands
 * them with the loaded game to checkMigration, whose findings are compared as rows in a fixed
 * order. The other tests work through the command line: a fixture plays the demo to get a real
 * store, and the command then reads that store against the unchanged demo and against an edited
 * copy. There the exit status and the printed lines carry the result.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "CorvelProcess.hpp"
#include "corvel/authoring/MigrateCheck.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What a finding says, without its wording.
using Row = std::tuple<std::string, std::string, double, bool>;

// Keeps the order of the findings, so a comparison of rows also checks the order in which they are
// reported.
std::vector<Row> rowsOf(const std::vector<MigrationFinding>& findings) {
    std::vector<Row> rows;
    for (const MigrationFinding& f : findings)
        rows.emplace_back(f.kind, f.entry, f.amount, f.loses);
    return rows;
}

// The odds game has the groups Town (Tax, Party) and Later (Audit, Hidden), the values
// mayor_money and mayor_people from 0 to 100 with limit hooks, the item Crown (at most 5) and no
// quests or history events; Hidden reads the dictionary keys "ruler" and "motto".
TEST(MigrateCheckTest, EachStoredEntryTheContentNoLongerFitsIsReported) {
    const GameFolder game =
        GameFolder::load(fs::path(CORVEL_TEST_DIR) / "games" / "simulate" / "odds");
    // Declared outside the block because the World is gone by the time the check runs; the check
    // sees only the game and these raw entries.
    std::unordered_map<std::string, PrefValue> entries;
    {
        World world;
        SecureKeystash::configure(game.info().store);
        PrefsStore& plain = world.store();
        plain.SetInt("GameState", 1);  // a game is running
        // Group 1 holds two cards, so index 5 is past its end.
        plain.SetString("Cind", R"({"groupIndex":1,"cardSubIndex":5,"validIndex":true})");
        plain.SetString("followUpStack", R"({"followUpStack":[
            {"followUpCard":{"groupIndex":0,"cardSubIndex":1,"validIndex":true},"cardDelay":1},
            {"followUpCard":{"groupIndex":3,"cardSubIndex":0,"validIndex":true},"cardDelay":2}]})");
        // Two groups of two counters, as the game has now, so no row is expected for the draw
        // counts.
        plain.SetString("drawCnt", R"({"cnt":[{"drawCnt":[1,2]},{"drawCnt":[0,0]}]})");
        // Group 0 has three counters for two cards, and the amount reported is their sum, 1 + 2 +
        // 4 = 7. Group 1 has none stored, which is reported with amount 0 and no loss.
        plain.SetString("blockCnt", R"({"cnt":[{"drawCnt":[1,2,4]}]})");
        // Crown is 2 over its maximum of 5, so 2 are lost; Sceptre is unknown to the game, so all
        // 3 are.
        SecureKeystash::SetString(
            "Inventory",
            R"({"items":[{"itemKey":"Crown","amount":7},{"itemKey":"Sceptre","amount":3}]})");
        SecureKeystash::SetString(
            "Quests",
            R"({"quests":[{"questKey":"Dragon","activeState":1},{"questKey":"Old","activeState":0}]})");
        // The same event twice gives one row with amount 2, not two rows.
        SecureKeystash::SetString(
            "Timeline", R"({"events":[{"timelineKey":"Flood"},{"timelineKey":"Flood"}]})");
        // Exactly on the upper limit still fits and gives no row, while -5 below is 5 under the
        // lower limit.
        SecureKeystash::SetFloat("mayor_money", 100);
        SecureKeystash::SetFloat("mayor_people", -5);
        SecureKeystash::SetString("GameDictionary",
                                  R"({"pairs":[{"Key":"motto","Value":"{dict=ruler}"},
            {"Key":"ruler","Value":"queen"},{"Key":"unread","Value":"x"}]})");
        entries = world.store().entries();
    }
    const std::vector<Row> expected = {
        {"card on show", "group 1, card 5", 1, true},
        // The first follow-up still fits: the groups keep their sizes in the draw counts.
        {"follow-up card", "group 3, card 0", 1, true},
        {"block counts", "group 0 \"Town\": 3 stored, 2 now", 7, true},
        {"block counts", "group 1 \"Later\": 0 stored, 2 now", 0, false},
        {"item amount", "Crown", 2, true},
        {"inventory item", "Sceptre", 3, true},
        {"quest", "Dragon", 1, true},
        {"quest", "Old", 1, false},
        {"history event", "Flood", 2, true},
        {"value amount", "mayor_people (People)", 5, true},
        {"dictionary entry", "unread", 1, false},
    };
    EXPECT_EQ(rowsOf(checkMigration(game, entries)), expected);
}

class MigrateCheckCommandTest : public process::CorvelProcessTest {
protected:
    // The demo played for eight answers, its first the Inauguration's, which gives the chain
    // of office; the game is left running.
    fs::path playedStore() {
        // Frames run before the first answer and after each one; even turns swipe right, odd ones
        // left.
        json steps = json::array({{{"frames", 4}}});
        for (int i = 0; i < 8; ++i) {
            steps.push_back({{"call",
                              {{"target", "Deck"},
                               {"component", "CardStack"},
                               {"method", i % 2 ? "leftSwipe" : "rightSwipe"}}}});
            steps.push_back({{"frames", 4}});
        }
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the command reads it.
        std::ofstream(dir_ / "script.json")
            << json{{"seed", 4}, {"dt", 0.5}, {"steps", steps}}.dump();
        const fs::path store = dir_ / "prefs.sqlite";
        const process::Result run =
            corvel("run " + demo_.string() + " --script " + (dir_ / "script.json").string() +
                   " --store " + store.string());
        // An ASSERT can't be used here, since it returns without a value and this method returns a
        // path.
        EXPECT_EQ(run.status, 0) << run.err;
        return store;
    }

    const fs::path demo_ = fs::path(CORVEL_TEST_DIR) / ".." / "games" / "demo";
};

TEST_F(MigrateCheckCommandTest, AnUpdateOfTheDemoThatLosesSomethingIsReported) {
    const fs::path store = playedStore();
    const process::Result same =
        corvel("migrate-check " + demo_.string() + " --store " + store.string());
    EXPECT_EQ(same.status, 0) << same.out << same.err;
    EXPECT_EQ(same.out, "migrate-check: 0 losses, 0 notes\n");

    const fs::path update = dir_ / "demo";
    fs::copy(demo_, update, fs::copy_options::recursive);
    const process::Result money = corvel("store get mayor_money --scrambled --game " +
                                         update.string() + " --store " + store.string());
    ASSERT_EQ(money.status, 0) << money.err;
    const float stored = std::stof(money.out);
    // Keeps the lowered maximum, stored - 1, at 1 or more, above the random range of 0 to 0 set
    // below.
    ASSERT_GE(stored, 2);
    // One card out of the deck, the item renamed, and the money's upper limit below the amount.
    const fs::path scene = update / "scenes" / "Main.json";
    json main = json::parse(process::slurp(scene));
    // A std::function, so that the lambda can call itself for nested children. A failed ASSERT
    // inside it leaves only the current call, not the test.
    std::function<void(json&)> edit = [&](json& object) {
        for (json& c : object["components"]) {
            if (c["type"] == "CardStack") {
                // A reference into the parsed scene, so the erase changes what is written back.
                json& city = c["allCards"][0]["groupCards"];
                ASSERT_EQ(city[0], "TaxRise");
                city.erase(0);
            }
            if (c["type"] == "ValueScript" && c["valueType"] == "mayor_money") {
                c["limits"]["max"] = stored - 1;
                c["limits"]["randomMin"] = 0;
                c["limits"]["randomMax"] = 0;
            }
        }
        if (object.contains("children"))
            for (json& child : object["children"]) edit(child);
    };
    for (json& object : main["objects"]) edit(object);
    std::ofstream(scene, std::ios::trunc) << main.dump(1);
    fs::rename(update / "assets" / "InventoryItem" / "ChainOfOffice.json",
               update / "assets" / "InventoryItem" / "ChainOfHonour.json");
    for (const char* card : {"Inauguration", "PartyGala"}) {
        const fs::path file = update / "templates" / (std::string(card) + ".json");
        std::string text = process::slurp(file);
        // Searching from the start each time still ends, because the replacement doesn't contain
        // the searched text. The 15 is the length of the quoted name, 13 letters and two quotes.
        for (std::size_t at; (at = text.find("\"ChainOfOffice\"")) != std::string::npos;)
            text.replace(at, 15, "\"ChainOfHonour\"");
        std::ofstream(file, std::ios::trunc) << text;
    }

    const process::Result changed =
        corvel("migrate-check " + update.string() + " --store " + store.string());
    EXPECT_EQ(changed.status, 1) << changed.out << changed.err;
    // Only parts of lines are matched, so the amounts and the totals after the last prefix stay
    // open.
    for (const char* line : {"card on show", "draw counts     group 0 \"City\": 23 stored, 22 now",
                             "inventory item  ChainOfOffice", "value amount    mayor_money (Money)",
                             "migrate-check: "})
        EXPECT_NE(changed.out.find(line), std::string::npos) << line << "\n" << changed.out;
    // The player's store is only read.
    const process::Result again =
        corvel("migrate-check " + demo_.string() + " --store " + store.string());
    EXPECT_EQ(again.out, same.out);
}

TEST_F(MigrateCheckCommandTest, AStoreThatIsNotThereIsAnError) {
    const process::Result r = corvel("migrate-check " + demo_.string() + " --store " +
                                     (dir_ / "missing.sqlite").string());
    EXPECT_EQ(r.status, 1);
    // rfind from position 0 matches only at the very start of the text.
    EXPECT_EQ(r.err.rfind("error: cannot open store", 0), 0u) << r.err;
    EXPECT_FALSE(fs::exists(dir_ / "missing.sqlite"));
}

}  // namespace
}  // namespace corvel
