/*
 * Seeds a game's store through `corvel store set`, then reads it back with `store get`, `store
 * list` and a real run of a game. Each command is a process of its own, so the store file is all
 * that carries state from one to the next. Rejected commands are checked by that file never coming
 * into being.
 */
#include <filesystem>
#include <string>

#include "CorvelProcess.hpp"

namespace {

using corvel::process::Result;

class StoreSetCommand : public corvel::process::CorvelProcessTest {
protected:
    const std::string scenes_ = std::string(CORVEL_TEST_DIR) + "/scenes";
    // The fixture makes its folder in SetUp.
    std::string store() const { return (dir_ / "prefs.sqlite").string(); }
};

TEST_F(StoreSetCommand, SeedsPlainAndScrambledEntriesThatAGameReads) {
    const std::string game = scenes_ + "/levelup/game";
    const Result level = corvel("store set levelUp_actualLevel 3 --int --scrambled --game " + game +
                                " --store " + store());
    EXPECT_EQ(level.status, 0) << level.err;
    EXPECT_EQ(level.out, "set scrambled \"levelUp_actualLevel\" = int 3\n");
    // The scrambled float is set without --game here, and the reads below also go without it.
    ASSERT_EQ(
        corvel("store set levelUp_actualXp 40.5 --float --scrambled --store " + store()).status, 0);
    // The quotes keep the three words together as one argument of the command line; they are not
    // part of the stored value, as the read further down shows.
    const Result table =
        corvel("store set money_HS_pair_highest \"not a table\" --string --store " + store());
    EXPECT_EQ(table.out, "set \"money_HS_pair_highest\" = string \"not a table\"\n");

    // One frame over the seeded store has to end with status 0 even though one entry holds text
    // that is not a table. The reads after it show that the run left all three entries as they
    // were seeded.
    const Result run = corvel("run " + game + " --frames 1 --store " + store());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(corvel("store get levelUp_actualXp --scrambled --store " + store()).out, "40.5\n");
    EXPECT_EQ(corvel("store get levelUp_actualLevel --scrambled --store " + store()).out, "3\n");
    EXPECT_EQ(corvel("store get money_HS_pair_highest --store " + store()).out, "not a table\n");
    // Scrambled entries are not found under their plain key.
    EXPECT_EQ(corvel("store get levelUp_actualLevel --store " + store()).status, 1);
}

TEST_F(StoreSetCommand, AValueOfTheWrongKindOrNoKindIsBadUsageAndWritesNothing) {
    // In order: no number, one more than the largest 32-bit int (2147483647), a fraction for an
    // int, not a number, more than a float can hold (about 3.4e38), no kind, and two kinds at
    // once.
    for (const char* args : {"x abc --int", "x 2147483648 --int", "x 1.5 --int", "x nan --float",
                             "x 1e40 --float", "x 1", "x 1 --int --float"}) {
        SCOPED_TRACE(args);
        const Result r = corvel(std::string("store set ") + args + " --store " + store());
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
    }
    // Checked after the loop, so it covers all the commands: a single one that opened the store
    // before checking its value would leave the file behind.
    EXPECT_FALSE(std::filesystem::exists(store()));
}

TEST_F(StoreSetCommand, AGameFolderThatIsMissingIsNamedAndNothingIsWritten) {
    const std::string missing = (dir_ / "no-such-game").string();
    // The command itself is well formed, so the missing folder is the one reason for status 2.
    const Result r =
        corvel("store set x 1 --int --scrambled --game " + missing + " --store " + store());
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "error: '" + missing + "' is not a game folder: there is no such folder\n");
    EXPECT_FALSE(std::filesystem::exists(store()));
}

TEST_F(StoreSetCommand, AWipeCountsWhatItDeleted) {
    // One entry, then two, for the singular and the plural of the message. The second round starts
    // from the store that the first one wiped.
    for (const int seeded : {1, 2}) {
        for (int i = 0; i < seeded; ++i)
            ASSERT_EQ(
                corvel("store set k" + std::to_string(i) + " 1 --int --store " + store()).status,
                0);
        const Result wipe = corvel("store wipe --store " + store());
        EXPECT_EQ(wipe.status, 0) << wipe.err;
        EXPECT_EQ(wipe.out, "wiped " + std::string(seeded == 1 ? "1 entry" : "2 entries") +
                                " from " + store() + "\n");
        // The count alone does not prove the deletion; an empty list does.
        EXPECT_EQ(corvel("store list --store " + store()).out, "");
    }
}

}  // namespace
