#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "corvel/platform/Widgets.hpp"
#include "corvel/story/GameLogEntry.hpp"
#include "corvel/text/TranslatableContent.hpp"

namespace corvel {

class StoredText;

// The story of the current game as short lines: a main log and up to subLogLimit numbered
// sub-logs. Lines are kept raw and resolved when shown. Everything lives in the plain store,
// written after every change and read when the logger starts; a lock stops additions until
// it is lifted or the log is cleared (a new game), also across scene reloads and relaunches.
class GameLogger : public TranslatableContent {
public:
    using E_SubLogTarget = corvel::E_SubLogTarget;
    using C_InspectorGameLogEntry = corvel::C_InspectorGameLogEntry;

    struct strList {
        bool locked = false;
        std::vector<std::string> gameLogs;
        BOOST_DESCRIBE_CLASS(strList, (), (locked, gameLogs), (), ())
    };

    struct C_encapsulatedStringList {
        std::vector<std::string> gameLogs;
        BOOST_DESCRIBE_CLASS(C_encapsulatedStringList, (), (gameLogs), (), ())
    };

    // Indexed by sub-log number; index 0 exists once any sub-log does but no target names it.
    struct C_SplitLogs {
        bool locked = false;  // stored, never consulted: the main log's flag decides
        std::vector<C_encapsulatedStringList> subLogs;
        BOOST_DESCRIBE_CLASS(C_SplitLogs, (), (locked, subLogs), (), ())
    };

    static thread_local GameLogger* instance;

    static constexpr const char* logKey = "gameLog";
    static constexpr const char* splitLogKey = "splitGameLog";
    // The highest sub-log index accepted.
    static constexpr std::int32_t subLogLimit = 100;

    Ref<Text> gameLogText;
    strList logs;
    C_SplitLogs splitLogs;
    // Lines per paragraph when a log is shown; below 1 the text has no paragraph breaks.
    std::int32_t textBreakEvery = 1;

    // A negative selection is the main log, 0 and above a sub-log index.
    void addGameLog(const std::string& log, std::int32_t subLogSelection);
    void addGameLog(const std::string& log, E_SubLogTarget subLogSelection);
    // _default is -1 (the main log), subLogN is N.
    static std::int32_t subLogEnumToInt(E_SubLogTarget subLogSelection);

    std::string getGameLog(std::int32_t subLogSelection);
    std::string getGameLog(E_SubLogTarget subLogSelection);
    // The lines of one log, each resolved and followed by a blank, with "\n\n" after every
    // textBreakEvery lines.
    std::string buildResultText(std::int32_t subLogSelection);
    void showGameLogUI(std::int32_t subLogSelection);

    void lockOutput(bool doLock);
    // Refuses (with an error line) before the logger has loaded.
    void saveGameLogs();
    bool loadGameLogs();
    bool loadSplitGameLogs();
    // Empties and unlocks both the main log and the sub-logs, then saves.
    void clearGameLog();
    bool isLoaded() const { return loaded_; }

    std::vector<std::string> getTranslatableTerms() override;

    void awake() override;
    void start() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(GameLogger, (TranslatableContent),
                         (gameLogText, logs, splitLogs, textBreakEvery, showGameLogUI, lockOutput,
                          saveGameLogs, loadGameLogs, loadSplitGameLogs, clearGameLog),
                         (), ())

private:
    // Brings the stored texts up to the logs: lines are only ever appended, so a log with fewer
    // lines than its text was cleared and is written anew.
    void syncStoredTexts();

    bool loaded_ = false;
    // One piece per main log line; one piece per sub-log, holding that many of its lines.
    std::shared_ptr<StoredText> storedLog_;
    std::shared_ptr<StoredText> storedSplitLogs_;
    std::vector<std::size_t> storedSubLogLines_;
};

}  // namespace corvel
