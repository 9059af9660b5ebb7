// The terminal game with keys from a file, as a player's session is scripted: every key is
// played out and the screen after it printed.

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CorvelProcess.hpp"

namespace {

using corvel::process::Result;

const std::string kDemo = std::string(CORVEL_TEST_DIR) + "/../games/demo";
const std::string kLeft = "\x1b[D";
const std::string kRight = "\x1bOC";  // the application-mode form of the arrow

std::string repeated(const std::string& keys, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += keys;
    return out;
}

// The screens in order: each starts with the game's name.
std::vector<std::string> screens(const std::string& out) {
    std::vector<std::string> parts;
    std::size_t at = out.find("demo  -  reign ");
    while (at != std::string::npos) {
        const std::size_t next = out.find("\ndemo  -  reign ", at + 1);
        parts.push_back(out.substr(at, next == std::string::npos ? next : next + 1 - at));
        at = next == std::string::npos ? next : next + 1;
    }
    return parts;
}

bool has(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
}

// The text between the first two rules after the values: the card on show.
std::string cardOf(const std::string& screen) {
    const std::string rule(78, '-');
    const std::size_t second = screen.find(rule, screen.find(rule) + 1);
    const std::size_t third = screen.find(rule, second + 1);
    return screen.substr(second, third - second);
}

class PlayCommand : public corvel::process::CorvelProcessTest {
protected:
    Result play(const std::string& keys, const std::string& store = ":memory:") {
        const std::string input = (dir_ / "keys").string();
        std::ofstream(input, std::ios::binary) << keys;
        return corvel("play " + kDemo + " --seed 3 --store " + store + " <" + input);
    }
};

TEST_F(PlayCommand, FirstPressPreviewsSecondAnswersSpaceCancels) {
    const Result r = play(kLeft + " " + kLeft + kLeft + kRight + kRight + "q");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> s = screens(r.out);
    ASSERT_EQ(s.size(), 7u) << r.out;

    EXPECT_TRUE(has(s[0], "reign 1, answers 0"));
    EXPECT_TRUE(has(s[0], "Left or right chooses an answer; q quits."));
    EXPECT_FALSE(has(s[0], ">> "));
    // Left chosen: marked, with what it would change next to the values.
    EXPECT_TRUE(has(s[1], ">> <- "));
    EXPECT_TRUE(has(s[1], "Space cancels; it glides back in 3 s."));
    EXPECT_NE(s[1].find_first_of("+-", s[1].find("]  ")), std::string::npos);
    // Space: nothing chosen, nothing previewed, the same card.
    EXPECT_EQ(cardOf(s[2]), cardOf(s[0]));
    EXPECT_FALSE(has(s[2], ">> "));
    EXPECT_EQ(s[2].substr(0, s[2].find("Left or right")),
              s[0].substr(0, s[0].find("Left or right")));
    // Left twice: answered, the next card is on show without a preview.
    EXPECT_TRUE(has(s[3], ">> <- "));
    EXPECT_TRUE(has(s[4], "reign 1, answers 1"));
    EXPECT_FALSE(has(s[4], ">> "));
    EXPECT_NE(cardOf(s[4]), cardOf(s[0]));
    // The other arrow form works alike.
    EXPECT_TRUE(has(s[5], ">> -> "));
    EXPECT_TRUE(has(s[6], "reign 1, answers 2"));
}

TEST_F(PlayCommand, TheEndOfAReignSaysWhatEndedItAndWaitsForAKey) {
    const Result r = play(repeated(kLeft + kLeft, 150) + "q");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> s = screens(r.out);
    std::size_t end = 0;
    while (end < s.size() && !has(s[end], "is over")) ++end;
    ASSERT_LT(end + 1, s.size()) << "no reign ended in " << s.size() << " screens";
    const std::string& over = s[end];

    // The answer after the last screen of the reign ended it.
    const std::string& last = s[end - 1];
    const std::size_t at = last.find(", answers ") + 10;
    const int answers = std::stoi(last.substr(at, last.find_first_not_of("0123456789", at) - at));
    EXPECT_TRUE(
        has(over, "demo  -  reign 1 is over after " + std::to_string(answers + 1) + " answers\n"))
        << over;
    // The value that reached a limit, with its bar at that end and marked.
    std::smatch cause;
    ASSERT_TRUE(std::regex_search(
        over, cause,
        std::regex("\n  (\\w+) (fell to its lower limit, 0|rose to its upper limit, 100)\\.\n")))
        << over;
    const bool low = cause[2].str().starts_with("fell");
    EXPECT_TRUE(std::regex_search(over, std::regex("\n! " + cause[1].str() + " +\\[" +
                                                   (low ? "-{20}\\]  0\n" : "#{20}\\]  100\n"))))
        << over;
    EXPECT_TRUE(has(over, "\n  Either end of a bar ends the reign.\n"));
    std::smatch figures;
    ASSERT_TRUE(std::regex_search(
        over, figures, std::regex("\n  Score (-?\\d+)    Best (-?\\d+)    Reigns played 1\n")))
        << over;
    EXPECT_EQ(figures[1], figures[2]);  // the first reign is the best so far
    EXPECT_TRUE(has(over, "Any key starts the next reign; q quits."));

    // The key that leaves the screen plays nothing; the best score stays in the header.
    EXPECT_TRUE(has(s[end + 1], "demo  -  reign 2, answers 0"));
    EXPECT_TRUE(has(s[end + 1].substr(0, s[end + 1].find('\n')), "best " + figures[2].str()));
    EXPECT_FALSE(has(s[end + 1], ">> "));
    EXPECT_TRUE(has(s[end + 2], ">> <- "));
}

TEST_F(PlayCommand, EveryScreenFitsAStandardTerminal) {
    const Result r = play(repeated(kLeft + kRight + kRight + kLeft, 60) + "q");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> s = screens(r.out);
    ASSERT_GT(s.size(), 200u);
    for (const std::string& screen : s) {
        std::istringstream rows(screen);
        std::string row;
        std::size_t count = 0;
        while (std::getline(rows, row) && !row.empty()) {
            ++count;
            const auto columns = std::count_if(row.begin(), row.end(), [](char c) {
                return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
            });
            EXPECT_LE(columns, 80) << row;
        }
        EXPECT_LE(count, 24u) << screen;
    }
}

TEST_F(PlayCommand, TheReignCountGoesOnAfterARelaunch) {
    const std::string store = (dir_ / "prefs.sqlite").string();
    const Result first = play(repeated(kLeft + kLeft, 100) + "q", store);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::vector<std::string> before = screens(first.out);
    const std::string& last = before.back();
    std::smatch reign;
    ASSERT_TRUE(std::regex_search(last, reign, std::regex("^demo  -  reign (\\d+), answers")))
        << last;
    const int number = std::stoi(reign[1]);
    ASSERT_GT(number, 1);
    EXPECT_TRUE(has(first.out, "Reigns played " + std::to_string(number - 1) + "\n"));

    const Result again = play(repeated(kLeft + kLeft, 60) + "q", store);
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out.rfind("demo  -  reign " + reign[1].str() + ", answers 0", 0), 0u)
        << again.out;
    // The answers of the resumed reign before the launch are not kept, and the end says so.
    const std::size_t over = again.out.find("demo  -  reign " + reign[1].str() + " is over after ");
    ASSERT_NE(over, std::string::npos) << again.out;
    const std::string header = again.out.substr(over, again.out.find('\n', over) - over);
    EXPECT_TRUE(header.ends_with(" since the launch")) << header;
    EXPECT_TRUE(has(again.out, "Reigns played " + reign[1].str() + "\n"));
}

TEST_F(PlayCommand, UpAndDownOnATwoAnswerCardDoNothing) {
    const Result r = play("\x1b[A\x1b[B\x1b[A\x1b[Aq");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> s = screens(r.out);
    ASSERT_EQ(s.size(), 5u);
    const auto rows = [](std::string screen) {
        return screen.erase(screen.find_last_not_of('\n') + 1);
    };
    for (std::size_t i = 1; i < s.size(); ++i) EXPECT_EQ(rows(s[i]), rows(s[0]));
}

TEST_F(PlayCommand, TheLogStaysOutOfTheFrame) {
    // The demo's values write information lines as they change.
    const std::string keys = kLeft + kLeft + "q";
    const Result quiet = play(keys);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_FALSE(has(quiet.out, "info: "));
    EXPECT_EQ(quiet.err, "");

    const std::string input = (dir_ / "keys").string();
    std::ofstream(input, std::ios::binary) << keys;
    const Result verbose =
        corvel("play " + kDemo + " --seed 3 --store :memory: --verbose <" + input);
    ASSERT_EQ(verbose.status, 0) << verbose.err;
    EXPECT_EQ(verbose.out, quiet.out);
    EXPECT_TRUE(has(verbose.err, "info: Value '"));
}

TEST_F(PlayCommand, QuittingKeepsTheGameForTheNextLaunch) {
    const std::string store = (dir_ / "prefs.sqlite").string();
    const Result first = play(kLeft + kLeft + kRight + "q", store);
    ASSERT_EQ(first.status, 0) << first.err;
    const std::vector<std::string> before = screens(first.out);
    ASSERT_EQ(before.size(), 4u);

    const Result again = play("", store);
    ASSERT_EQ(again.status, 0) << again.err;
    const std::vector<std::string> after = screens(again.out);
    ASSERT_EQ(after.size(), 1u);
    // The same card and the same amounts; the preview of the chosen answer is not kept, and
    // the count of answers starts again with the launch.
    EXPECT_TRUE(has(after[0], "reign 1, answers 0"));
    const auto fromValues = [](const std::string& screen) {
        return screen.substr(screen.find('\n'), screen.find("Left or right") - screen.find('\n'));
    };
    EXPECT_EQ(fromValues(after[0]), fromValues(before[2]));
}

TEST_F(PlayCommand, TheStoryStateOfTheAnswersIsShown) {
    // The demo's first card of a reign grants the chain of office on the right.
    const Result r = play(kRight + kRight + "q");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> s = screens(r.out);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_TRUE(has(s[0], "  Items: none\n"));
    EXPECT_TRUE(has(s[0], "  Quests: "));
    EXPECT_FALSE(has(s[0], "  History: "));
    EXPECT_FALSE(has(s[0], "  Log: "));
    EXPECT_TRUE(has(s[2], "  Items: Chain of office\n"));
    EXPECT_TRUE(has(s[2], "  History: Took office (year 2025)\n"));
    EXPECT_TRUE(has(s[2], "  Log: You took office wearing the chain.\n"));
}

TEST_F(PlayCommand, AFolderThatIsNoGameFailsWithUsage) {
    const Result r = corvel("play " + dir_.string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("error: "), std::string::npos);
}

}  // namespace
