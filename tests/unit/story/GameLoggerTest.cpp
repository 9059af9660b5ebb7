/*
 * Checks the game log: a main log and numbered sub-logs whose lines are kept in the store as JSON
 * and shown as paragraphs. A helper builds a small scene on a given store, so ending one launch
 * and beginning another on the same store acts as a relaunch. The logger reads the store when the
 * first frame starts it, and lines added earlier are refused. Later tests follow the lock across
 * launches, unreadable stored text and the small components that write to or show the log.
 */
#include "corvel/story/GameLogger.hpp"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "corvel/platform/Widgets.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/AddGameLog.hpp"
#include "corvel/story/GameLogEntry.hpp"
#include "corvel/story/ShowGameLog.hpp"
#include "corvel/text/TranslationManager.hpp"

namespace corvel {
namespace {

constexpr float kDt = 0.02f;
using Target = E_SubLogTarget;

// The two stored forms of an empty log. The main log holds its lines directly, the split log a
// list of sub-logs with lines of their own; each carries its own lock flag.
const std::string kEmptyMain = R"({"locked":false,"gameLogs":[]})";
const std::string kEmptySplit = R"({"locked":false,"subLogs":[]})";

// One launch of a scene with a translation manager, the logger and its text field, on a store
// that outlives it, so a second launch on the same store is a relaunch.
class Launch {
public:
    // Builds the whole scene before handing it to the world in one go. Without the logger, the
    // rest of the scene stays the same, so the components that look for one can be tested.
    explicit Launch(std::shared_ptr<PrefsStore> store, bool withLogger = true)
        : world(WorldOptions{std::move(store), 0, {}}), log(world.log().capture()) {
        auto translation = std::make_unique<SceneObject>("Translation");
        translation->AddComponent<TranslationManager>();
        auto text = std::make_unique<SceneObject>("LogText");
        Text& field = text->AddComponent<Text>();
        std::vector<std::unique_ptr<SceneObject>> roots;
        roots.push_back(std::move(translation));
        if (withLogger) {
            auto logObject = std::make_unique<SceneObject>("Log");
            // The text field belongs to another object that is moved into the list later. Moving
            // the owning pointer does not move the object, so this address stays valid.
            logObject->AddComponent<GameLogger>().gameLogText = &field;
            roots.push_back(std::move(logObject));
        }
        roots.push_back(std::move(text));
        // After this the logger can be reached through its instance, but it has not started: the
        // stored log is read only once a frame runs.
        world.adoptRoots(std::move(roots));
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) world.frame(kDt);
    }
    // Must not be called on a launch built without the logger, as there is no instance of its own
    // to refer to.
    GameLogger& logger() { return *GameLogger::instance; }
    std::string stored(const char* key) { return world.store().GetString(key); }
    // Returns a copy of the lines. A sub-log that does not exist throws, so a wrong index fails
    // the test instead of reading past the end.
    std::vector<std::string> subLog(std::size_t index) {
        return logger().splitLogs.subLogs.at(index).gameLogs;
    }

    // The world must stay declared before the log, which is a reference into it and is initialised
    // from it.
    World world;
    const std::vector<LogLine>& log;
};

class GameLoggerTest : public ::testing::Test {
protected:
    std::shared_ptr<PrefsStore> store = std::make_shared<PrefsStore>(makeMemoryBackend());
};

// Each line is followed by a space, and each full group by a blank line. With five lines and a
// count of 3, the break comes after C, while D and E form an unfinished group and get none.
TEST_F(GameLoggerTest, LinesAreGroupedInParagraphsOfTextBreakEvery) {
    struct Case {
        std::vector<std::string> lines;
        std::int32_t textBreakEvery;
        std::string shown;
    };
    const Case cases[] = {
        {{"A", "B"}, 1, "A \n\nB \n\n"},
        {{"A", "B"}, 2, "A B \n\n"},
        {{"A", "B", "C", "D", "E"}, 3, "A B C \n\nD E "},
        {{"A"}, 2, "A "},
        {{}, 1, ""},
        // No count is ever reached: one paragraph without breaks.
        {{"A", "B"}, 0, "A B "},
        {{"A", "B"}, -1, "A B "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("textBreakEvery " + std::to_string(c.textBreakEvery) + ", " +
                     std::to_string(c.lines.size()) + " lines");
        // The store is shared by all cases, so it is emptied here; otherwise the launch would load
        // the lines of the case before.
        store->DeleteAll();
        Launch launch(store);
        launch.frames(1);
        GameLogger& logger = launch.logger();
        logger.textBreakEvery = c.textBreakEvery;
        for (const std::string& line : c.lines) logger.addGameLog(line, Target::_default);
        EXPECT_EQ(logger.getGameLog(Target::_default), c.shown);
        // The number -1 and the default target both mean the main log and must give the same text.
        EXPECT_EQ(logger.getGameLog(-1), c.shown);
        // Showing the log writes the same text into the field the launch connected to the logger.
        logger.showGameLogUI(-1);
        EXPECT_EQ(launch.world.find("LogText")->GetComponent<Text>()->text, c.shown);
        EXPECT_TRUE(launch.log.empty());
    }
}

TEST_F(GameLoggerTest, TheFirstLineOfASubLogCreatesEverySubLogBelowIt) {
    Launch launch(store);
    launch.frames(1);
    GameLogger& logger = launch.logger();
    logger.addGameLog("third", Target::subLog3);
    // The target's number is used as the index, so sub-log 3 needs four lists, 0 to 3. The lower
    // three are created empty to keep the positions right.
    ASSERT_EQ(logger.splitLogs.subLogs.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(launch.subLog(i).empty()) << i;
    EXPECT_EQ(launch.subLog(3), std::vector<std::string>{"third"});
    EXPECT_TRUE(logger.logs.gameLogs.empty());
    EXPECT_EQ(launch.stored(GameLogger::splitLogKey),
              R"({"locked":false,"subLogs":[{"gameLogs":[]},{"gameLogs":[]},{"gameLogs":[]},)"
              R"({"gameLogs":["third"]}]})");
    // A line for a sub-log saves the main log too, here still empty.
    EXPECT_EQ(launch.stored(GameLogger::logKey), kEmptyMain);
    // A lower sub-log does not shrink the list.
    logger.addGameLog("first", Target::subLog1);
    EXPECT_EQ(logger.splitLogs.subLogs.size(), 4u);
    EXPECT_EQ(logger.getGameLog(Target::subLog1), "first \n\n");
    // Sub-log 0 exists now but is empty; one past the end is missing.
    EXPECT_EQ(logger.getGameLog(0), "");
    EXPECT_TRUE(launch.log.empty());
    // The list has four entries, so 4 is the first missing index. The result is empty as for an
    // existing empty sub-log, and only the warning tells them apart.
    EXPECT_EQ(logger.getGameLog(4), "");
    ASSERT_EQ(launch.log.size(), 1u);
    EXPECT_EQ(launch.log[0],
              (LogLine{LogLevel::Warning, "There is no subLog '4'. Resulting string is empty"}));
}

TEST_F(GameLoggerTest, SelectionsUpToTheSubLogLimitAreAcceptedAndAboveRefused) {
    struct Case {
        std::int32_t selection;
        bool mainLog;         // the line goes to the main log
        std::size_t subLogs;  // number of sub-logs afterwards; 0 when refused or main
        const char* error;    // nullptr when accepted
    };
    // Every negative number selects the main log. 100 is the highest index allowed and makes 101
    // sub-logs, counting from 0; 101 is refused, and so is the largest integer, before any list is
    // grown.
    const Case cases[] = {
        {-1, true, 0, nullptr},
        {-7, true, 0, nullptr},
        {0, false, 1, nullptr},
        {100, false, 101, nullptr},
        {101, false, 0,
         "The limit for the max. index of sub logs is 100. Logging to selection 101 is "
         "discarded."},
        {std::numeric_limits<std::int32_t>::max(), false, 0,
         "The limit for the max. index of sub logs is 100. Logging to selection 2147483647 is "
         "discarded."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("selection " + std::to_string(c.selection));
        store->DeleteAll();
        Launch launch(store);
        launch.frames(1);
        GameLogger& logger = launch.logger();
        logger.addGameLog("line", c.selection);
        EXPECT_EQ(logger.logs.gameLogs.size(), c.mainLog ? 1u : 0u);
        EXPECT_EQ(logger.splitLogs.subLogs.size(), c.subLogs);
        // The guard also keeps the index below from wrapping round, as 0 minus 1 would in an
        // unsigned type.
        if (c.subLogs > 0) {
            EXPECT_EQ(launch.subLog(c.subLogs - 1), std::vector<std::string>{"line"});
        }
        if (c.error) {
            ASSERT_EQ(launch.log.size(), 1u);
            EXPECT_EQ(launch.log[0], (LogLine{LogLevel::Error, c.error}));
            // Nothing was written either.
            EXPECT_FALSE(launch.world.store().HasKey(GameLogger::logKey));
        } else {
            EXPECT_TRUE(launch.log.empty());
            // The split log is saved in each accepted case, even when the line went to the main
            // log.
            EXPECT_TRUE(launch.world.store().HasKey(GameLogger::splitLogKey));
        }
    }
}

TEST_F(GameLoggerTest, TheSubLogTargetsMapToTheirNumbersAndTheDefaultToTheMainLog) {
    EXPECT_EQ(GameLogger::subLogEnumToInt(Target::_default), -1);
    EXPECT_EQ(GameLogger::subLogEnumToInt(Target::subLog1), 1);
    EXPECT_EQ(GameLogger::subLogEnumToInt(Target::subLog10), 10);

    Launch launch(store);
    launch.frames(1);
    // The entry's own text and the text passed in are separate: the argument is what gets logged,
    // while the entry's text is what it offers for translation.
    const C_InspectorGameLogEntry toMain{Target::_default, "{x}"};
    const C_InspectorGameLogEntry toSub{Target::subLog2, "ignored"};
    toMain.addGameLogText("main line");
    toSub.addGameLogText("sub line");
    EXPECT_EQ(launch.logger().logs.gameLogs, std::vector<std::string>{"main line"});
    // Sub-log 2 is found at index 2, since index 0 exists without a target of its own name here.
    EXPECT_EQ(launch.subLog(2), std::vector<std::string>{"sub line"});
    EXPECT_EQ(toMain.GetTranslatableContent(), std::vector<std::string>{"{x}"});
}

TEST_F(GameLoggerTest, TheLockSurvivesARelaunchUntilTheLogIsCleared) {
    {
        Launch launch(store);
        launch.frames(1);
        GameLogger& logger = launch.logger();
        logger.addGameLog("kept", Target::_default);
        logger.addGameLog("kept too", Target::subLog1);
        logger.lockOutput(true);
        // The main log's lock holds for the sub-logs as well.
        logger.addGameLog("dropped", Target::_default);
        logger.addGameLog("dropped", Target::subLog1);
        logger.addGameLog("dropped", 50);
        // Saving is still possible while locked: the lock keeps lines out but must itself reach
        // the store, or the relaunch would begin unlocked.
        logger.saveGameLogs();
        EXPECT_EQ(launch.stored(GameLogger::logKey), R"({"locked":true,"gameLogs":["kept"]})");
    }
    {
        Launch relaunch(store);
        relaunch.frames(1);
        GameLogger& logger = relaunch.logger();
        // Both lock flags come back with the relaunch, although the lock was set by one call.
        EXPECT_TRUE(logger.logs.locked);
        EXPECT_TRUE(logger.splitLogs.locked);
        logger.addGameLog("dropped", Target::_default);
        EXPECT_EQ(logger.getGameLog(Target::_default), "kept \n\n");
        EXPECT_EQ(logger.getGameLog(Target::subLog1), "kept too \n\n");
        // Clearing removes the lines and releases both locks, and saves that at once, so a new
        // game can log straight away.
        logger.clearGameLog();
        EXPECT_EQ(relaunch.stored(GameLogger::logKey), kEmptyMain);
        EXPECT_EQ(relaunch.stored(GameLogger::splitLogKey), kEmptySplit);
        logger.addGameLog("new game", Target::_default);
        EXPECT_TRUE(relaunch.log.empty());
    }
    // The earlier launches have ended with their blocks; this one sees only what they left in the
    // store, the single line added after clearing.
    Launch third(store);
    third.frames(1);
    EXPECT_EQ(third.logger().logs.gameLogs, std::vector<std::string>{"new game"});
    EXPECT_FALSE(third.logger().logs.locked);
    // Unlocking by lockOutput works as well.
    third.logger().lockOutput(true);
    third.logger().lockOutput(false);
    third.logger().addGameLog("again", Target::_default);
    // The line from the store and the one added after unlocking make two; a lock still in force
    // would have left one.
    EXPECT_EQ(third.logger().logs.gameLogs.size(), 2u);
}

TEST_F(GameLoggerTest, ALineBeforeTheStartIsRefusedAndTheStoredLogKept) {
    {
        Launch launch(store);
        launch.frames(1);
        launch.logger().addGameLog("stored", Target::_default);
    }
    // No frame is run yet, which is the point of this test: the logger exists but its log is still
    // unread.
    Launch relaunch(store);
    // Created, not yet started: the store has not been read.
    relaunch.logger().addGameLog("early", Target::_default);
    ASSERT_EQ(relaunch.log.size(), 1u);
    EXPECT_EQ(relaunch.log[0],
              (LogLine{LogLevel::Error,
                       "Game log can not be altered bevore it is loaded. Your change is lost."}));
    // Had the early line been accepted, saving it would have replaced the stored line with a log
    // that never contained it.
    EXPECT_EQ(relaunch.stored(GameLogger::logKey), R"({"locked":false,"gameLogs":["stored"]})");
    // The refusal does no lasting harm: the start still loads the stored line, and the early one
    // stays lost.
    relaunch.frames(1);
    EXPECT_EQ(relaunch.logger().logs.gameLogs, std::vector<std::string>{"stored"});
}

TEST_F(GameLoggerTest, AStoredLogThatIsNotJsonStartsEmpty) {
    // The unreadable text is stored before the launch, because the logger reads it on its first
    // frame and warns once.
    store->SetString(GameLogger::logKey, "not json");
    Launch launch(store);
    launch.frames(1);
    ASSERT_EQ(launch.log.size(), 1u);
    EXPECT_EQ(launch.log[0].text,
              "Corvel warning (GameLogger): the stored 'gameLog' is not JSON and is not read.");
    EXPECT_TRUE(launch.logger().logs.gameLogs.empty());
    // Only the main log was stored in this test, so there are no sub-logs to load and the call
    // reports false.
    EXPECT_FALSE(launch.logger().loadSplitGameLogs());
    launch.logger().addGameLog("fresh", Target::_default);
    // The next line saves a complete new log over the unreadable text.
    EXPECT_EQ(launch.stored(GameLogger::logKey), R"({"locked":false,"gameLogs":["fresh"]})");
}

TEST_F(GameLoggerTest, ItsTermsAreCollectedWhereTheLinesAreConfigured) {
    Launch launch(store);
    launch.frames(1);
    // The logger offers no terms of its own and says so in a warning, so an empty list here is not
    // taken for a finished collection.
    EXPECT_TRUE(launch.logger().getTranslatableTerms().empty());
    ASSERT_EQ(launch.log.size(), 1u);
    EXPECT_EQ(launch.log[0],
              (LogLine{LogLevel::Warning,
                       "Strings of 'GameLogger' are not directly listed and therefore can't be "
                       "completely added to translation term list. "}));
}

// The two small components: hooks write through AddGameLog, ShowGameLog fills its field when
// it starts.
TEST_F(GameLoggerTest, HookComponentsWriteAndShowAndSkipWithoutALogger) {
    {
        Launch launch(store);
        launch.frames(1);
        auto& add = launch.world.createObject("Add").AddComponent<AddGameLog>();
        add.subLogSelection = Target::subLog1;
        // The selection is set on the component beforehand, so a hook needs to pass nothing but
        // the text.
        add.addGameLogText("from a hook");
        EXPECT_EQ(launch.subLog(1), std::vector<std::string>{"from a hook"});
    }
    {
        Launch relaunch(store);
        auto shown = std::make_unique<SceneObject>("Shown");
        Text& field = shown->AddComponent<Text>();
        ShowGameLog& show = shown->AddComponent<ShowGameLog>();
        show.logText = &field;
        show.subLogSelection = Target::subLog1;
        // The component is given its field and selection before it enters the world, because it
        // shows the log when it starts and settings made later would miss that.
        relaunch.world.adopt(std::move(shown));
        relaunch.frames(2);
        EXPECT_EQ(field.text, "from a hook \n\n");
        EXPECT_TRUE(relaunch.log.empty());
    }

    // The store still holds the line from the first launch, so it is the missing logger, not an
    // empty log, that keeps the components from working.
    Launch bare(store, /*withLogger=*/false);
    bare.frames(1);
    auto& add = bare.world.createObject("Add").AddComponent<AddGameLog>();
    add.addGameLogText("nowhere");
    auto& unshown = bare.world.createObject("Unshown").AddComponent<ShowGameLog>();
    // Called directly, without a frame, so the warning comes from this call and not from the
    // component's start.
    unshown.show();
    const std::vector<LogLine> expected = {
        {LogLevel::Warning,
         "Corvel warning (AddGameLog): 'Add' finds no game logger in the scene; the line is "
         "dropped."},
        {LogLevel::Warning,
         "Corvel warning (ShowGameLog): 'Unshown' finds no game logger in the scene; no log is "
         "shown."},
    };
    // Comparing the whole log fixes the order as well and shows that each component warns once and
    // nothing else is logged.
    EXPECT_EQ(bare.log, expected);
}

}  // namespace
}  // namespace corvel
