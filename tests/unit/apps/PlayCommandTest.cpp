// The terminal game with keys from a file, as a player's session is scripted: every key is
// played out and the screen after it printed. Also the game against a store that cannot be
// written: a held lock, a full disk, a read-only file system.

#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.hpp"
#include "CorvelProcess.hpp"
#include "WriteLock.hpp"

namespace {

using corvel::process::Result;
using corvel::testsupport::ChildProcess;
namespace fs = std::filesystem;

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

// The values, the card and the story state: what a relaunch must show again.
std::string fromValues(const std::string& screen) {
    return screen.substr(screen.find('\n'), screen.find("Left or right") - screen.find('\n'));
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

// Each reign names its mayor and the level under the header; its end lists the best reigns
// so far, that reign's mayor among them, with the years in office.
TEST_F(PlayCommand, EachReignNamesItsMayorAndItsEndListsTheBestReigns) {
    const Result r = play(repeated(kLeft + kLeft, 150) + "q");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> s = screens(r.out);
    std::size_t end = 0;
    while (end < s.size() && !has(s[end], "is over")) ++end;
    ASSERT_LT(end + 1, s.size());
    std::smatch mayor;
    const std::regex named(
        "^demo  -  reign 1[^\n]*\n  Mayor (\\w+ \\w+) of ([\\w ]+) \\((man|woman)\\)  -  level "
        "(\\d+), (\\d+) of (\\d+) to the next\n");
    ASSERT_TRUE(std::regex_search(s[0], mayor, named)) << s[0];
    EXPECT_EQ(mayor[4].str() + " " + mayor[5].str(), "1 0") << s[0];
    // The reign's score is in the level bar by its end.
    std::smatch ended;
    ASSERT_TRUE(std::regex_search(s[end], ended, named)) << s[end];
    EXPECT_NE(ended[4].str() + " " + ended[5].str(), "1 0") << s[end];
    EXPECT_TRUE(
        has(s[end], "\n  Best reigns:\n  1. " + mayor[1].str() + ", " + mayor[2].str() + "  "))
        << s[end];
    // Five answered cards are a year in office: its achievement is listed from then on, up to
    // the last screen of the reign.
    EXPECT_TRUE(has(s[0], "\n  Achievements: none yet\n")) << s[0];
    EXPECT_TRUE(has(s[end - 1], "\n  Achievements: First year")) << s[end - 1];
    // No bar for the values that draw the name.
    for (const char* value : {"City", "GivenName", "Surname", "Gender"})
        EXPECT_FALSE(std::regex_search(s[0], std::regex(std::string("\n[ !] ") + value + " +\\[")))
            << value;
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
    EXPECT_EQ(
        again.out.rfind("demo  -  reign " + reign[1].str() + ", answers 0 since the launch", 0), 0u)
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
    // This demo's values write information lines as they change.
    const std::string demo = corvel::process::chattyDemo(dir_).string();
    const std::string input = (dir_ / "keys").string();
    std::ofstream(input, std::ios::binary) << kLeft + kLeft + "q";
    const Result quiet = corvel("play " + demo + " --seed 3 --store :memory: <" + input);
    ASSERT_EQ(quiet.status, 0) << quiet.err;
    EXPECT_FALSE(has(quiet.out, "info: "));
    EXPECT_EQ(quiet.err, "");

    const Result verbose =
        corvel("play " + demo + " --seed 3 --store :memory: --verbose <" + input);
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
    // the count of answers starts again with the launch, and says so.
    EXPECT_TRUE(has(after[0], "reign 1, answers 0 since the launch "));
    EXPECT_EQ(fromValues(after[0]), fromValues(before[2]));
    // The log was folded into the file before the game ended: the file alone holds it all.
    const fs::path log = store + "-wal";
    EXPECT_TRUE(!fs::exists(log) || fs::file_size(log) == 0);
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

TEST_F(PlayCommand, AValueWhosePatternNamesItIsNamedOnceOnItsRow) {
    // The demo's approval pattern, "Approval 0%", is made for the window's text on its own.
    const Result r = play("q");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\n  Approval +\\[[#-]{20}\\]  \\d+%\n")))
        << r.out;
}

TEST_F(PlayCommand, TheLimitThatEndedTheReignIsShownAsItsBarShowsTheAmount) {
    // The minimal game with one card, whose right answer takes the money past a limit that
    // the value's pattern shows whole.
    const fs::path game = dir_ / "minimal";
    fs::copy(fs::path(CORVEL_TEST_DIR) / ".." / "games" / "minimal", game,
             fs::copy_options::recursive);
    const fs::path scene = game / "scenes" / "Main.json";
    std::string text = corvel::process::slurp(scene);
    const auto replace = [&text](const std::string& from, const std::string& to) {
        ASSERT_NE(text.find(from), std::string::npos) << from;
        text.replace(text.find(from), from.size(), to);
    };
    replace(R"("limits": { "min": 0, "max": 100, "randomMin": 40, "randomMax": 60 },)",
            R"("limits": { "min": 0, "max": 50.6, "randomMin": 50, "randomMax": 50 },
               "UserInterface": { "formatter": "0" },)");
    replace(R"([ "Harvest", "Feast", "Rest" ])", R"([ "Harvest" ])");
    replace(R"("fallBackCard": "Rest")", R"("fallBackCard": "Harvest")");
    std::ofstream(scene, std::ios::trunc) << text;

    const std::string input = (dir_ / "keys").string();
    std::ofstream(input, std::ios::binary) << kRight + kRight + "q";
    const Result r = corvel("play " + game.string() + " --seed 1 --store :memory: <" + input);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(has(r.out, "minimal  -  reign 1 is over after 1 answer\n")) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("\n! Money +\\[#{20}\\]  51\n"))) << r.out;
    EXPECT_TRUE(has(r.out, "\n  Money rose to its upper limit, 51.\n")) << r.out;
}

TEST_F(PlayCommand, AFolderThatIsNoGameFailsWithUsage) {
    const Result r = corvel("play " + dir_.string());
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("error: "), std::string::npos);
}

// ---- a store that cannot be written ----

const std::string kNotSaving = "  progress is not being saved: ";

using corvel::testsupport::WriteLock;

class PlayAgainstTroubledStore : public PlayCommand {
protected:
    fs::path store() const { return dir_ / "prefs.sqlite"; }

    // The command line of `corvel play` on that store, standard error to a file.
    std::string playCommand(const fs::path& storeFile) const {
        return std::string(CORVEL_BINARY) + " play " + kDemo + " --seed 3 --store " +
               storeFile.string() + " 2>" + (dir_ / "err").string();
    }
    // The command, reading keys as they are sent.
    static ChildProcess start(const std::string& command) {
        return ChildProcess({"/bin/sh", "-c", "exec " + command}, true);
    }

    // Left arrows one by one (every second one answers), each followed by its screen, until
    // a screen holds `wanted`; that screen, or all the game printed after `timeoutMs`.
    static std::string pressUntil(ChildProcess& game,
                                  const std::function<bool(const std::string&)>& wanted,
                                  int timeoutMs) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < deadline) {
            const std::size_t seen = screens(game.output()).size();
            if (seen > 0 && !game.send(kLeft)) break;
            if (!game.readUntil(
                    [seen](const std::string& out) { return screens(out).size() > seen; }, 10000))
                break;
            // A screen is written at once; what is still on its way comes within moments.
            game.readUntil([](const std::string&) { return false; }, 150);
            if (const std::string last = screens(game.output()).back(); wanted(last)) return last;
        }
        return game.output();
    }

    std::string err() const { return corvel::process::slurp(dir_ / "err"); }
};

bool notSaving(const std::string& screen) {
    return has(screen, kNotSaving);
}

TEST_F(PlayAgainstTroubledStore, AHeldLockIsShownAndQuittingSaysTheChangesAreLost) {
    ASSERT_EQ(play("q", store().string()).status, 0);
    WriteLock lock(store());
    ChildProcess game = start(playCommand(store()));

    const std::string screen = pressUntil(game, notSaving, 20000);
    EXPECT_TRUE(has(screen, kNotSaving + "it is locked by another process\n")) << screen;
    ASSERT_TRUE(game.send("q"));
    EXPECT_EQ(game.waitForExit(30000), "exit status 1");
    // The log goes to standard error, away from the frame.
    const std::string stored = "error: store \"" + store().string() + "\": ";
    EXPECT_EQ(err(), stored +
                         "cannot save changes (kept for retry): it is locked by another "
                         "process\n" +
                         stored +
                         "changes of this session could not be saved and are lost: it is "
                         "locked by another process\n");
}

TEST_F(PlayAgainstTroubledStore, WhenTheLockIsReleasedDuringPlayEveryChangeReachesTheFile) {
    ASSERT_EQ(play("q", store().string()).status, 0);
    WriteLock lock(store());
    ChildProcess game = start(playCommand(store()));
    ASSERT_TRUE(notSaving(pressUntil(game, notSaving, 20000))) << game.output();

    lock.release();
    // Saving again, then an answer on show rather than a preview, which is not kept.
    const std::string last = pressUntil(
        game, [](const std::string& s) { return !notSaving(s) && !has(s, ">> "); }, 20000);
    ASSERT_FALSE(notSaving(last)) << last;
    ASSERT_TRUE(game.send("q"));
    EXPECT_EQ(game.waitForExit(30000), "exit status 0");
    EXPECT_EQ(err(), "error: store \"" + store().string() +
                         "\": cannot save changes (kept for retry): it is locked by another "
                         "process\n");

    const Result again = play("", store().string());
    ASSERT_EQ(again.status, 0) << again.err;
    const std::vector<std::string> after = screens(again.out);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(fromValues(after[0]), fromValues(last));
}

TEST_F(PlayAgainstTroubledStore, ARunOnALockedStoreSaysTheChangesAreLost) {
    ASSERT_EQ(play("q", store().string()).status, 0);
    WriteLock lock(store());
    const Result r = corvel("run " + kDemo + " --frames 30 --store " + store().string());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(has(r.out, "error: store \"" + store().string() +
                               "\": cannot save changes (kept for retry): it is locked by another "
                               "process\n"))
        << r.out;
    EXPECT_EQ(r.err, "error: store \"" + store().string() +
                         "\": changes of this session could not be saved and are lost: it is "
                         "locked by another process\n");
}

// A mount namespace of the test's own, so no privileges are needed and nothing outside sees the
// small file system; false when the system allows no user namespaces.
bool canMountPrivately(const fs::path& folder) {
    const std::string probe =
        "unshare -r -m sh -c 'mount -t tmpfs tmpfs " + folder.string() + "' >/dev/null 2>&1";
    return std::system(probe.c_str()) == 0;
}

TEST_F(PlayAgainstTroubledStore, AFullDiskIsShownAndQuittingSaysTheChangesAreLost) {
    const fs::path small = dir_ / "small";
    fs::create_directory(small);
    if (!canMountPrivately(small)) GTEST_SKIP() << "no user namespaces to mount a small disk in";
    // Room for a new store and a few answers.
    const fs::path file = small / "prefs.sqlite";
    ChildProcess game = start("unshare -r -m sh -c 'mount -t tmpfs -o size=96k tmpfs " +
                              small.string() + " && exec " + playCommand(file) + "'");

    const std::string screen = pressUntil(game, notSaving, 30000);
    EXPECT_TRUE(has(screen, kNotSaving + "the disk is full\n")) << screen;
    ASSERT_TRUE(game.send("q"));
    EXPECT_EQ(game.waitForExit(30000), "exit status 1");
    const std::string stored = "error: store \"" + file.string() + "\": ";
    EXPECT_EQ(err(), stored + "cannot save changes (kept for retry): the disk is full\n" + stored +
                         "changes of this session could not be saved and are lost: the disk "
                         "is full\n");
}

// Refused at once, with the reason: SQLite would open such a file read-only and then fail on
// its log files ("No such file or directory").
TEST_F(PlayAgainstTroubledStore, AReadOnlyFileSystemIsReportedAsSuch) {
    const fs::path small = dir_ / "small";
    fs::create_directory(small);
    if (!canMountPrivately(small)) GTEST_SKIP() << "no user namespaces to mount a file system in";
    for (const char* name : {"prefs.sqlite", "new.sqlite"}) {
        SCOPED_TRACE(name);
        const fs::path file = small / name;
        const Result r = shell("unshare -r -m sh -c 'mount -t tmpfs tmpfs " + small.string() +
                               " && " + playCommand(small / "prefs.sqlite") +
                               " </dev/null >/dev/null && mount -o remount,bind,ro " +
                               small.string() + " && exec " + playCommand(file) + " </dev/null'");
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(err(), "error: cannot open store \"" + file.string() +
                             "\": the file system is read-only\n");
    }
}

// Root may write any file; as another user in a namespace of its own, it may not.
TEST_F(PlayAgainstTroubledStore, AReadOnlyFileOrFolderIsReportedAsSuch) {
    if (!canMountPrivately(dir_)) GTEST_SKIP() << "no user namespaces to drop privileges in";
    ASSERT_EQ(play("q", store().string()).status, 0);
    struct Case {
        const char* name;
        fs::perms file, folder;
        std::string reason;
    };
    const Case cases[] = {
        {"read-only file", fs::perms(0444), fs::perms(0755), "the file is read-only"},
        {"read-only folder", fs::perms(0644), fs::perms(0555),
         "the folder \"" + dir_.string() + "\" cannot be written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::permissions(store(), c.file);
        fs::permissions(dir_, c.folder);
        const Result r = shell("unshare --map-user=12345 " + playCommand(store()) + " </dev/null");
        fs::permissions(dir_, fs::perms(0755));
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(err(),
                  "error: cannot open store \"" + store().string() + "\": " + c.reason + "\n");
    }
}

}  // namespace
