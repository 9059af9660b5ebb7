/*
 * Keeps the story log in memory and mirrors it to the plain store as two JSON texts, one for the
 * main log and one for the sub-logs. awake publishes the instance and creates the stored texts,
 * and start replaces the logs with what the store holds; saving is refused until then. An added
 * line runs from addGameLog to saveGameLogs, where syncStoredTexts encodes what is new before both
 * texts are queued. Showing a log takes the raw lines from memory and translates them each time.
 */
#include "corvel/story/GameLogger.hpp"

#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/JsonText.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/StoredText.hpp"
#include "corvel/text/TextReplacement.hpp"

namespace corvel {

thread_local GameLogger* GameLogger::instance = nullptr;

namespace {

// Overwrites the record from the stored text; false when the key holds nothing. A text that
// is not JSON leaves the record as it is rather than stopping the logger.
template <class Record>
bool loadRecord(const PrefsStore& store, const char* key, Record& record) {
    const std::string text = store.GetString(key);
    if (text.empty()) return false;
    if (!fromJsonText(text, record)) {
        logWarning(std::string("Corvel warning (GameLogger): the stored '") + key +
                   "' is not JSON and is not read.");
        return false;
    }
    return true;
}

// Builds everything in front of the first entry, for example {"locked":false,"gameLogs":[ for the
// main log. The tail set in awake closes it.
std::string lockedHead(bool locked, const char* list) {
    std::string out = "{\"locked\":";
    appendJsonBool(out, locked);
    out += ",\"";
    out += list;
    out += "\":[";
    return out;
}

// Appends lines [from, end) to the text of a sub-log, "{\"gameLogs\":[...]}", holding `from`.
void appendSubLogLines(std::string& piece, const std::vector<std::string>& lines,
                       std::size_t from) {
    // The piece must already end in these two characters, so a new one starts as the empty record;
    // resizing an empty string here would wrap the size around.
    piece.resize(piece.size() - 2);  // "]}"
    for (std::size_t i = from; i < lines.size(); ++i) {
        if (i > 0) piece += ',';
        appendJsonString(piece, lines[i]);
    }
    piece += "]}";
}

}  // namespace

void GameLogger::awake() {
    instance = this;
    // Both texts must exist before start, because syncStoredTexts uses them without a check.
    storedLog_ = StoredText::plain(logKey);
    storedLog_->tail = "]}";
    storedSplitLogs_ = StoredText::plain(splitLogKey);
    storedSplitLogs_->tail = "]}";
}

void GameLogger::start() {
    // Whatever was added since creation is dropped: the stored logs are the truth.
    logs = strList{};
    // Emptied first because loadRecord leaves a record untouched when its key holds nothing or its
    // text is not JSON.
    splitLogs = C_SplitLogs{};
    loadGameLogs();
    loadSplitGameLogs();
    // Encodes the loaded lines once, so that later saves only have to add the new ones.
    syncStoredTexts();
    loaded_ = true;
    TranslatableContent::start();
}

void GameLogger::onDestroy() {
    // Another logger may have taken the slot in its awake already; its entry must stay.
    if (instance == this) instance = nullptr;
}

std::int32_t GameLogger::subLogEnumToInt(E_SubLogTarget subLogSelection) {
    // As a number _default is 0, which a plain cast would turn into sub-log index 0.
    if (subLogSelection == E_SubLogTarget::_default) return -1;
    return static_cast<std::int32_t>(subLogSelection);
}

void GameLogger::addGameLog(const std::string& log, E_SubLogTarget subLogSelection) {
    addGameLog(log, subLogEnumToInt(subLogSelection));
}

void GameLogger::addGameLog(const std::string& log, std::int32_t subLogSelection) {
    // The main log's lock holds for the sub-logs too.
    if (log.empty() || logs.locked) return;
    std::vector<std::string>* target = &logs.gameLogs;
    if (subLogSelection >= 0) {
        // Index 100 is still accepted; 101 is reported and its line dropped.
        if (subLogSelection > subLogLimit) {
            logError("The limit for the max. index of sub logs is " + int32Text(subLogLimit) +
                     ". Logging to selection " + int32Text(subLogSelection) + " is discarded.");
            return;
        }
        const auto index = static_cast<std::size_t>(subLogSelection);
        // Fills the gap up to the index: a first line for subLog3 creates indices 0 to 3, of which
        // 0 to 2 are empty. The target pointer is taken afterwards because resizing may move the
        // sub-logs.
        if (splitLogs.subLogs.size() <= index) splitLogs.subLogs.resize(index + 1);
        target = &splitLogs.subLogs[index].gameLogs;
    }
    target->push_back(log);
    saveGameLogs();
}

std::string GameLogger::getGameLog(std::int32_t subLogSelection) {
    return buildResultText(subLogSelection);
}

std::string GameLogger::getGameLog(E_SubLogTarget subLogSelection) {
    return getGameLog(subLogEnumToInt(subLogSelection));
}

std::string GameLogger::buildResultText(std::int32_t subLogSelection) {
    const std::vector<std::string>* lines = &logs.gameLogs;
    if (subLogSelection >= 0) {
        // An index past the end of the list gives an empty text and a warning; one that was only
        // created to fill a gap gives an empty text silently.
        if (static_cast<std::size_t>(subLogSelection) >= splitLogs.subLogs.size()) {
            logWarning("There is no subLog '" + int32Text(subLogSelection) +
                       "'. Resulting string is empty");
            return {};
        }
        lines = &splitLogs.subLogs[static_cast<std::size_t>(subLogSelection)].gameLogs;
    }
    std::string text;
    std::int32_t counter = 0;
    for (const std::string& line : *lines) {
        text += TextReplacement::TranslateAndReplace(line);
        text += ' ';
        // Starts over at each break: with textBreakEvery at 2, five lines get a break after the
        // second and the fourth.
        if (++counter == textBreakEvery) {
            text += "\n\n";
            counter = 0;
        }
    }
    return text;
}

void GameLogger::showGameLogUI(std::int32_t subLogSelection) {
    if (Text* field = gameLogText.get()) field->text = buildResultText(subLogSelection);
}

void GameLogger::lockOutput(bool doLock) {
    // Changes the flags in memory only. They reach the store with the next saveGameLogs, and a
    // locked addGameLog returns before it saves.
    logs.locked = doLock;
    splitLogs.locked = doLock;
}

void GameLogger::saveGameLogs() {
    // Before the start has read the store, writing would replace the stored logs with the
    // few lines added since creation.
    if (!loaded_) {
        logError("Game log can not be altered bevore it is loaded. Your change is lost.");
        return;
    }
    syncStoredTexts();
    storedLog_->queue();
    storedSplitLogs_->queue();
}

void GameLogger::syncStoredTexts() {
    // Rebuilt on every sync because the lock can change without a line being added.
    storedLog_->head = lockedHead(logs.locked, "gameLogs");
    StoredText::Entries& lines = storedLog_->entries;
    // Only the counts are compared. A line edited in place would keep its old stored text, so the
    // logs may only be appended to or cleared.
    if (lines.size() > logs.gameLogs.size()) lines.clear();
    for (std::size_t i = lines.size(); i < logs.gameLogs.size(); ++i) {
        lines.emplace_back();
        appendJsonString(lines.back(), logs.gameLogs[i]);
    }

    storedSplitLogs_->head = lockedHead(splitLogs.locked, "subLogs");
    StoredText::Entries& pieces = storedSplitLogs_->entries;
    std::vector<std::size_t>& counts = storedSubLogLines_;
    // pieces and counts run in parallel, one element each per sub-log, and must be emptied
    // together.
    if (pieces.size() > splitLogs.subLogs.size()) {
        pieces.clear();
        counts.clear();
    }
    for (std::size_t s = 0; s < splitLogs.subLogs.size(); ++s) {
        const std::vector<std::string>& subLines = splitLogs.subLogs[s].gameLogs;
        // Since each round adds at most one piece, s never runs past the end of the pieces.
        if (s == pieces.size()) {
            pieces.emplace_back("{\"gameLogs\":[]}");
            counts.push_back(0);
        }
        if (counts[s] > subLines.size()) {
            pieces[s] = "{\"gameLogs\":[]}";
            counts[s] = 0;
        }
        if (counts[s] < subLines.size()) {
            // With two of three lines already stored, only the third is encoded and the finished
            // part of the piece is kept.
            appendSubLogLines(pieces[s], subLines, counts[s]);
            counts[s] = subLines.size();
        }
    }
}

bool GameLogger::loadGameLogs() {
    return loadRecord(world().store(), logKey, logs);
}

bool GameLogger::loadSplitGameLogs() {
    return loadRecord(world().store(), splitLogKey, splitLogs);
}

void GameLogger::clearGameLog() {
    logs.gameLogs.clear();
    logs.locked = false;
    splitLogs.subLogs.clear();
    splitLogs.locked = false;
    // Saving at once lets syncStoredTexts see the lower counts before new lines can bring them
    // back up to the old ones.
    saveGameLogs();
}

std::vector<std::string> GameLogger::getTranslatableTerms() {
    logWarning(
        "Strings of 'GameLogger' are not directly listed and therefore can't be completely added "
        "to translation term list. ");
    return {};
}

}  // namespace corvel
