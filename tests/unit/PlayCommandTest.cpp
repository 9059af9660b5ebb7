// The terminal game with keys from a file, as a player's session is scripted: every key is
// played out and the screen after it printed.

#include <fstream>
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
    const std::string rule(64, '-');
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
    EXPECT_TRUE(has(s[0], "Arrow keys choose an answer; q quits."));
    EXPECT_FALSE(has(s[0], ">> "));
    // Left chosen: marked, with what it would change next to the values.
    EXPECT_TRUE(has(s[1], ">> <- "));
    EXPECT_TRUE(has(s[1], "Space cancels"));
    EXPECT_NE(s[1].find_first_of("+-", s[1].find("]  ")), std::string::npos);
    // Space: nothing chosen, nothing previewed, the same card.
    EXPECT_EQ(cardOf(s[2]), cardOf(s[0]));
    EXPECT_FALSE(has(s[2], ">> "));
    EXPECT_EQ(s[2].substr(0, s[2].find("Arrow keys")), s[0].substr(0, s[0].find("Arrow keys")));
    // Left twice: answered, the next card is on show without a preview.
    EXPECT_TRUE(has(s[3], ">> <- "));
    EXPECT_TRUE(has(s[4], "reign 1, answers 1"));
    EXPECT_FALSE(has(s[4], ">> "));
    EXPECT_NE(cardOf(s[4]), cardOf(s[0]));
    // The other arrow form works alike.
    EXPECT_TRUE(has(s[5], ">> -> "));
    EXPECT_TRUE(has(s[6], "reign 1, answers 2"));
}

TEST_F(PlayCommand, AReignEndsAndTheNextOneBegins) {
    const Result r = play(repeated(kLeft + kLeft, 150) + "q");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> s = screens(r.out);
    std::size_t firstOfReign2 = 0;
    while (firstOfReign2 < s.size() && !has(s[firstOfReign2], "reign 2, answers 0"))
        ++firstOfReign2;
    ASSERT_LT(firstOfReign2, s.size()) << "no second reign in " << s.size() << " screens";
    EXPECT_FALSE(has(s[firstOfReign2 - 1], "The last reign ended"));
    // The answer after the last screen of the reign ended it.
    const std::string& last = s[firstOfReign2 - 1];
    const std::size_t at = last.find(", answers ") + 10;
    const int answers = std::stoi(last.substr(at, last.find('\n') - at));
    EXPECT_TRUE(has(s[firstOfReign2],
                    "The last reign ended with answer " + std::to_string(answers + 1) + "."));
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
        return screen.substr(screen.find('\n'), screen.find("Arrow keys") - screen.find('\n'));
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
    EXPECT_TRUE(has(s[2], "  History: Took office (year 2026)\n"));
    EXPECT_TRUE(has(s[2], "  Log: You took office wearing the chain.\n"));
}

TEST_F(PlayCommand, AFolderThatIsNoGameFailsWithUsage) {
    const Result r = corvel("play " + dir_.string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("error: "), std::string::npos);
}

}  // namespace
