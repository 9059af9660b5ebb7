/*
 * Records scores in ranked tables kept in the store, and shows them in text rows. A table's key
 * comes from its score source and its sorting; recording loads the table under that key, adds the
 * current score with the country name, orders and trims the list, and saves it. Showing is a
 * separate path, begun at start and run three frames later; recording itself does not refresh the
 * rows. The group records into its tables once per key, and a per-thread cache spares parsing a
 * table whose stored text has not changed.
 */
#include "corvel/progress/HighScoreNameLinker.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/text/CountryNameGenerator.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

thread_local HighScoreNameLinkerGroup* HighScoreNameLinkerGroup::instance = nullptr;

namespace {

constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kHighest = std::numeric_limits<std::int32_t>::max();

// To the nearest whole number, halves to even, held inside the int32 range (NaN gives 0).
std::int32_t roundedScore(float amount) {
    if (std::isnan(amount)) return 0;
    const double rounded = roundToEven(amount);
    // Held before the cast, as a double outside the int32 range has no defined conversion: 3e9
    // gives 2147483647, while 2.5 gives 2.
    if (rounded <= kLowest) return kLowest;
    if (rounded >= kHighest) return kHighest;
    return static_cast<std::int32_t>(rounded);
}

// The sorting is part of the key, so the same score source ranked another way has a table of its
// own.
std::string sortSuffix(HighScoreNameLinker::hsnSorting sorting) {
    switch (sorting) {
        case HighScoreNameLinker::highest:
            return "_HS_pair_highest";
        case HighScoreNameLinker::lowest:
            return "_HS_pair_lowest";
        case HighScoreNameLinker::lastOnTop:
            return "_HS_pair_last";
    }
    return "_HS_pair_undefined";
}

// Stored scores beyond the int32 range are held at its ends before the table is read.
void holdScoresInRange(Json& table) {
    if (!table.is_object() || !table.contains("list") || !table["list"].is_array()) return;
    for (Json& entry : table["list"]) {
        if (!entry.is_object() || !entry.contains("highScore")) continue;
        Json& score = entry["highScore"];
        if (!score.is_number_integer()) continue;
        // Unsigned numbers are tested apart: the largest uint64 read as int64 would become -1 and
        // pass as in range.
        if (score.is_number_unsigned()) {
            if (score.get<std::uint64_t>() > static_cast<std::uint64_t>(kHighest)) score = kHighest;
        } else {
            score = std::clamp<std::int64_t>(score.get<std::int64_t>(), kLowest, kHighest);
        }
    }
}

// The last table each key was saved with on this thread, with its text. A table is read at
// every scene load and written at every game over: when the store still holds the text saved,
// reading it gives back the table saved, as a saved text holds every member.
struct SavedTable {
    std::string text;
    C_cap table;
};
thread_local std::map<std::string, SavedTable, std::less<>> savedTables;

void warnTable(const HighScoreNameLinker& table, const std::string& text) {
    logWarning("Corvel warning (HighScoreNameLinker): '" + table.gameObject().path() + "' " + text);
}

}  // namespace

void HighScoreNameLinker::start() {
    clearUI();
    startRoutine(displayAfterStart());
}

Routine HighScoreNameLinker::displayAfterStart() {
    for (int i = 0; i < 3; ++i) co_await nextFrame();
    // On failure the rows stay blank from clearUI, without the placeholder texts.
    if (!generateSaveKey()) co_return;
    load();
    displayHighScorePair();
}

void HighScoreNameLinker::getVSscript() {
    vs = valueManager::instance ? valueManager::instance->getFirstFittingValue(valueType) : nullptr;
}

// Sets key, and vs for a value source, so it has to succeed before load, save or currentScore is
// used. On failure the former key stays.
bool HighScoreNameLinker::generateSaveKey() {
    std::string base;
    switch (highScoreSource) {
        case valueScript:
            getVSscript();
            if (!vs) {
                warnTable(*this, "finds no value of type '" + std::string(valueName(valueType)) +
                                     "'; the table records nothing.");
                return false;
            }
            base = std::string(valueName(vs->valueType));
            break;
        case scoreCounter:
            if (!sc) {
                warnTable(*this, "has no score counter; the table records nothing.");
                return false;
            }
            base = sc->key;
            break;
        default:
            base = "unknown";
            break;
    }
    key = base + sortSuffix(highScoreSort);
    return true;
}

void HighScoreNameLinker::load() {
    // Nothing stored leaves the table in memory as it is.
    const std::string* text = world().store().findString(key);
    if (!text) return;
    if (const auto saved = savedTables.find(key);
        saved != savedTables.end() && saved->second.text == *text) {
        hsnPairs = saved->second.table;
        return;
    }
    // Parses without exceptions: broken text comes back as a discarded value, which is tested
    // next.
    Json json = Json::parse(*text, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        warnTable(*this, "finds no table under '" + key +
                             "' (the stored text is not a JSON table); the table in memory is "
                             "kept.");
        return;
    }
    holdScoresInRange(json);
    ReadContext ctx;
    readJson(json, hsnPairs, ctx);
}

// Cache and store get the same text, so the next load of this key finds them equal and copies the
// table without parsing.
void HighScoreNameLinker::save() {
    SavedTable& saved = savedTables[key];
    saved.text = toJsonText(hsnPairs);
    saved.table = hsnPairs;
    world().store().SetString(key, saved.text);
}

std::size_t HighScoreNameLinker::capacity() const {
    // At least 5 entries, otherwise two per row: 2 rows keep 5, 4 rows keep 8.
    return std::max<std::size_t>(5, 2 * highScoreFields.size());
}

bool HighScoreNameLinker::SortByHigherScore(const highScoreNamePair& a,
                                            const highScoreNamePair& b) {
    // Has to stay strict, since std::stable_sort needs equal scores to compare false both ways.
    return b.highScore < a.highScore;
}

bool HighScoreNameLinker::SortByLowerScore(const highScoreNamePair& a, const highScoreNamePair& b) {
    return a.highScore < b.highScore;
}

std::int32_t HighScoreNameLinker::currentScore() const {
    switch (highScoreSource) {
        case valueScript:
            return vs ? roundedScore(vs->value) : 0;
        case scoreCounter:
            return sc ? sc->getScore() : 0;
    }
    return 0;
}

void HighScoreNameLinker::generateHighScoreNameLink() {
    if (!generateSaveKey()) return;
    // The entry joins the table as stored, which another table with the same key may have written
    // since the last load.
    load();
    highScoreNamePair entry;
    entry.highScore = currentScore();
    if (const CountryNameGenerator* names = CountryNameGenerator::instance)
        entry.countryName = names->getCountryNameText();
    std::vector<highScoreNamePair>& list = hsnPairs.list;
    // Stable sorts: among equal scores the older entry stays first.
    switch (highScoreSort) {
        case highest:
            list.push_back(std::move(entry));
            // A list of 50 and 40 joined by a new 40 becomes 50, old 40, new 40.
            std::stable_sort(list.begin(), list.end(), SortByHigherScore);
            break;
        case lowest:
            list.push_back(std::move(entry));
            std::stable_sort(list.begin(), list.end(), SortByLowerScore);
            break;
        default:
            // No sort here: entries stay in order of arrival, newest first.
            list.insert(list.begin(), std::move(entry));
            break;
    }
    // Cuts from the end, which drops the worst ranked entry, possibly the one just added, or the
    // oldest when the last is on top.
    if (list.size() > capacity()) list.resize(capacity());
    save();
}

void HighScoreNameLinker::displayHighScorePair() {
    for (std::size_t i = 0; i < highScoreFields.size(); ++i) {
        const C_highscoreFields& row = highScoreFields[i];
        // Rows beyond the held entries get placeholders instead of staying blank.
        const bool held = i < hsnPairs.list.size();
        if (Text* name = row.countryNameText.get())
            name->text = held ? hsnPairs.list[i].countryName : "no entry yet";
        if (Text* score = row.highScoreText.get())
            score->text = held ? int32Text(hsnPairs.list[i].highScore) : "0";
    }
}

void HighScoreNameLinker::clearUI() {
    for (const C_highscoreFields& row : highScoreFields) {
        if (Text* name = row.countryNameText.get()) name->text.clear();
        if (Text* score = row.highScoreText.get()) score->text.clear();
    }
}

void HighScoreNameLinkerGroup::awake() {
    instance = this;
}

void HighScoreNameLinkerGroup::onDestroy() {
    // Leaves a group that registered later in place.
    if (instance == this) instance = nullptr;
}

void HighScoreNameLinkerGroup::generateLinks() {
    std::set<std::string> recorded;
    for (const Ref<HighScoreNameLinker>& ref : hsnl) {
        HighScoreNameLinker* table = ref.get();
        if (!table || !table->generateSaveKey()) continue;
        // Tables with the same source and sorting share a key; the second would load what the
        // first saved and add the same game again.
        if (!recorded.insert(table->key).second) continue;
        table->generateHighScoreNameLink();
    }
}

}  // namespace corvel
