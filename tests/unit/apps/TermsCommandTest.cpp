/*
 * Runs `corvel terms` on small games and compares the term list it writes, byte for byte, with the
 * texts expected from their first scene. The list lands in Corvel/TermList.txt under the folder
 * given by --data-dir, which the tests keep inside their own folder. The last three tests cover
 * failures: status 1 when the game loads but no list can be written, status 2 when the content can
 * not load or the command line is wrong.
 */
#include <filesystem>
#include <fstream>
#include <string>

#include "CorvelProcess.hpp"

namespace {

namespace fs = std::filesystem;
using corvel::process::Result;
using corvel::process::slurp;

class TermsCommand : public corvel::process::CorvelProcessTest {
protected:
    // The games are read from the test sources; what the command writes goes under dir_.
    const std::string tests_ = CORVEL_TEST_DIR;
};

TEST_F(TermsCommand, WritesTheListOfTheFirstSceneAndSaysWhere) {
    // The folder does not exist yet: the command makes it.
    const fs::path data = dir_ / "data" / "nested";
    const Result r = corvel("terms " + tests_ + "/games/terms --data-dir " + data.string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const fs::path list = data / "Corvel" / "TermList.txt";
    // Two cards: shared texts once, in first-appearance order, trailing space gone.
    EXPECT_EQ(slurp(list), "The harbour\nBuild a new pier?\nNo\nYes\nDredge the channel?\n\n");
    // The empty line that closes the list is not counted: five lines with text make 5 terms.
    EXPECT_EQ(r.out, "5 terms written to " + list.string() + "\n");
}

TEST_F(TermsCommand, TextsNamingTheGamesOwnValueTypesAreTerms) {
    const fs::path data = dir_ / "data";
    const Result r =
        corvel("terms " + tests_ + "/scenes/ownvaluetypes/game --data-dir " + data.string());
    EXPECT_EQ(r.status, 0) << r.err;
    // The texts as written (the card's unwritten ones are the empty term); the game's value
    // types load like built-in ones, without an error.
    EXPECT_EQ(slurp(data / "Corvel" / "TermList.txt"),
              "{value=lamp_hours, format=0.0} hours, fog {value=fog}, {value=keeper_oill}\n"
              "Oil {value=keeper_oil}, left gives {value=keeper_oil,result=left}\n\n\n");
    // Load errors are looked for in the standard output, since status 0 alone does not rule them
    // out.
    EXPECT_EQ(r.out.find("error: "), std::string::npos) << r.out;
}

TEST_F(TermsCommand, AchievementStagesGiveTheirDescriptionThenTheirTitle) {
    const fs::path data = dir_ / "data";
    const Result r =
        corvel("terms " + tests_ + "/scenes/achievements/game --data-dir " + data.string());
    EXPECT_EQ(r.status, 0) << r.err;
    // The lines come in pairs, "Married once" before its title "First wedding". A placeholder such
    // as {value=years} stays as written, because the list holds the text to translate and not the
    // text shown in play.
    EXPECT_EQ(slurp(data / "Corvel" / "TermList.txt"),
              "Married once\nFirst wedding\nMarried five times\nFamily\nMarried ten times\n"
              "Elder\nRuled five years\nFive years\nRuled {value=years} years\nTen years\n"
              "Two decades\nTwenty years\n\n");
}

TEST_F(TermsCommand, EachCountryGivesItsNameSurnamesAndGivenNamesThenTheGenders) {
    const fs::path data = dir_ / "data";
    const Result r =
        corvel("terms " + tests_ + "/scenes/rulernames/game --data-dir " + data.string());
    EXPECT_EQ(r.status, 0) << r.err;
    // Nordland is followed by the surnames Berg and Dahl and then by the given names Anna and
    // Erik. The genders man and woman come once, after the last country.
    EXPECT_EQ(slurp(data / "Corvel" / "TermList.txt"),
              "Nordland\nBerg\nDahl\nAnna\nErik\nSuedmark\nLena\nOstheim\nHolm\nman\nwoman\n\n");
}

TEST_F(TermsCommand, ValueDependentLogLinesAreTermsInOrder) {
    const fs::path data = dir_ / "data";
    const Result r =
        corvel("terms " + tests_ + "/scenes/presenters/game --data-dir " + data.string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(slurp(data / "Corvel" / "TermList.txt"),
              "The treasury overflows\nThe streets are quiet\n\n");
}

TEST_F(TermsCommand, ASceneWithoutATranslationManagerFailsWithoutWriting) {
    const fs::path data = dir_ / "data";
    const Result r = corvel("terms " + tests_ + "/scenes/values/game --data-dir " + data.string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "error: the scene 'Main' has no TranslationManager\n");
    // Not even the folder is made, so the missing manager has to be found before anything is
    // written.
    EXPECT_FALSE(fs::exists(data / "Corvel"));
}

TEST_F(TermsCommand, AListThatCanNotBeWrittenFailsAndNamesTheFile) {
    // The data folder is a file.
    const fs::path data = dir_ / "taken";
    std::ofstream(data) << "x";
    // The game is one that succeeds in the first test, so the failure can come from the data
    // folder alone.
    const Result r = corvel("terms " + tests_ + "/games/terms --data-dir " + data.string());
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("error: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(data.string()), std::string::npos) << r.err;
    // The file in the way keeps its content.
    EXPECT_EQ(slurp(data), "x");
}

TEST_F(TermsCommand, ContentThatCanNotLoadAndBadUsageExitWithTwo) {
    const fs::path game = dir_ / "broken";
    fs::create_directories(game / "scenes");
    std::ofstream(game / "game.json") << R"({ "name": "broken", "firstScene": "Main" })";
    // The array is closed by a brace, so the scene is not valid JSON.
    std::ofstream(game / "scenes" / "Main.json") << "{ \"objects\": [ }";
    const Result broken = corvel("terms " + game.string() + " --data-dir " + dir_.string());
    EXPECT_EQ(broken.status, 2);
    // The prefix ends after the line number, leaving the column and the parser's wording open.
    EXPECT_EQ(broken.err.rfind("error: scenes/Main.json:1:", 0), 0u) << broken.err;
    EXPECT_FALSE(fs::exists(dir_ / "Corvel"));

    // Status 2 also stands for a missing game folder, a missing argument and an unknown option.
    EXPECT_EQ(corvel("terms " + (dir_ / "no-such-game").string()).status, 2);
    EXPECT_EQ(corvel("terms").status, 2);
    EXPECT_EQ(corvel("terms " + tests_ + "/games/terms --bogus").status, 2);
}

}  // namespace
