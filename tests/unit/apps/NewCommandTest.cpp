// `corvel new` writes the minimal game into a new folder: the same files as games/minimal,
// named after the folder, and a game that validates and plays.

#include <gtest/gtest.h>

#include <filesystem>

#include "CorvelProcess.hpp"
#include "corvel/platform/JsonRecord.hpp"

namespace {

namespace fs = std::filesystem;
using corvel::process::Result;
using corvel::process::slurp;

// Read at test time, so a change to the minimal game needs no change here.
const fs::path kMinimal = fs::path(CORVEL_TEST_DIR) / ".." / "games" / "minimal";

class NewCommand : public corvel::process::CorvelProcessTest {};

TEST_F(NewCommand, WritesTheMinimalGameNamedAfterItsFolder) {
    const fs::path game = dir_ / "harbour_town";
    // With the trailing slash, the last component of a std::filesystem path is empty; the game
    // must still be called harbour_town, and the printed hint must show the path without the
    // slash.
    const Result r = corvel("new " + game.string() + "/");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("corvel play " + game.string() + " "), std::string::npos) << r.out;

    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(kMinimal)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const fs::path relative = fs::relative(entry.path(), kMinimal);
        SCOPED_TRACE(relative.string());
        ASSERT_TRUE(fs::exists(game / relative));
        // The name is the one permitted difference. Comparing parsed JSON leaves the layout of the
        // file out of it.
        if (relative == "game.json") {
            corvel::Json expected = corvel::Json::parse(slurp(entry.path()));
            expected["name"] = "harbour_town";
            EXPECT_EQ(corvel::Json::parse(slurp(game / relative)), expected);
        } else {
            EXPECT_EQ(slurp(game / relative), slurp(entry.path()));
        }
    }
    int written = 0;
    for (const auto& entry : fs::recursive_directory_iterator(game))
        written += entry.is_regular_file();
    // The first loop shows that no file is missing, the equal counts that none was added.
    EXPECT_EQ(written, files);

    const Result check = corvel("validate " + game.string());
    EXPECT_EQ(check.status, 0) << check.out;
    // Standard input ends at once, so the game shows its first screen and exits without an answer.
    const Result play = corvel("play " + game.string() + " --store :memory: --seed 1 </dev/null");
    EXPECT_EQ(play.status, 0) << play.err;
    EXPECT_NE(play.out.find("harbour_town  -  reign 1, answers 0"), std::string::npos) << play.out;
}

TEST_F(NewCommand, NeverWritesOverAFolderOrTakesANameThatIsNoGameName) {
    const fs::path taken = dir_ / "taken";
    fs::create_directories(taken / "scenes");
    { std::ofstream(taken / "scenes" / "Main.json") << "mine"; }
    const Result again = corvel("new " + taken.string());
    EXPECT_EQ(again.status, 1);
    EXPECT_NE(again.err.find("exists and is not an empty folder"), std::string::npos) << again.err;
    // The refusal must leave the folder's own file as it was and add no game.json beside it.
    EXPECT_EQ(slurp(taken / "scenes" / "Main.json"), "mine");
    EXPECT_FALSE(fs::exists(taken / "game.json"));

    // The quotes keep the path one argument for the shell, so it is the space in the name that is
    // refused.
    const Result badName = corvel("new '" + (dir_ / "my game").string() + "'");
    EXPECT_EQ(badName.status, 2);
    EXPECT_FALSE(fs::exists(dir_ / "my game"));
    // The working folder has a name, but "." is none to give a game.
    for (const std::string folder : {".", "..", "sub/.."}) {
        // Run from inside dir_, so that the relative names point there. "sub/.." needs sub to
        // exist, and -p lets each round repeat the mkdir.
        const Result dot = shell("cd " + dir_.string() + " && mkdir -p sub && " +
                                 std::string(CORVEL_BINARY) + " new " + folder);
        EXPECT_EQ(dot.status, 2);
        EXPECT_EQ(dot.err, "error: new: '" + folder +
                               "' is no new folder: name it, as its name is the game's (corvel "
                               "new mygame)\n");
    }
    EXPECT_FALSE(fs::exists(dir_ / "game.json"));

    fs::create_directories(dir_ / "empty");
    // A folder that exists but is empty is accepted; it is the contents that cause a refusal.
    EXPECT_EQ(corvel("new " + (dir_ / "empty").string()).status, 0);
    EXPECT_TRUE(fs::exists(dir_ / "empty" / "game.json"));
}

}  // namespace
