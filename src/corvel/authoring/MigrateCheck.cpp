/*
 * Takes two snapshots, one of what the game's content defines now and one of what the given
 * entries hold, and compares them to list what changes for the player. The content snapshot comes
 * first, because the stored amounts are looked up by the value types found in it. Checker then
 * runs over both and returns its findings in the order of its checks, which migrationTable lays
 * out as aligned text. Each snapshot is read through a world of its own on an in-memory store, and
 * that world is gone before the comparison starts.
 */
#include "corvel/authoring/MigrateCheck.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "corvel/cards/CardStack.hpp"
#include "corvel/content/JsonFile.hpp"
#include "corvel/flow/GameStateManager.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/GameDictionary.hpp"
#include "corvel/story/Inventory.hpp"
#include "corvel/story/Quests.hpp"
#include "corvel/story/Timeline.hpp"
#include "corvel/values/ValueScript.hpp"

// Sections: what content has now; what the store holds; the checks; the table.

namespace corvel {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// ---- what content has now ----

struct ValueFacts {
    std::string type;
    std::string name;
    valueLimits limits;
    // Whether OnMin and OnMax have any calls. This only decides if the effect text of checkAmounts
    // mentions the hook.
    bool minHook = false, maxHook = false;
};

// Plain copies taken from the loaded scene, its resources and the JSON files, so they stay valid
// after the world that contentFacts builds is destroyed.
struct CurrentContent {
    // Tells a scene without a deck from a deck without groups: without a deck, run() skips the
    // checks of positions and counts altogether.
    bool hasDeck = false;
    std::vector<std::string> groupNames;
    // Parallel to groupNames: both get one element per group, in deck order, and a stored group
    // index is used on either.
    std::vector<std::size_t> groupSizes;
    std::vector<ValueFacts> values;  // the first value of each type
    std::set<std::string> items, quests, historyEvents;
    std::map<std::string, std::int32_t> maxItems;  // of each item
    std::set<std::string> dictionaryReads;
};

std::set<std::string> assetNames(const Resources& resources, std::string_view className) {
    std::set<std::string> names;
    for (const Asset* asset : resources.assets(className)) names.insert(asset->name);
    return names;
}

// The dictionary keys a text's placeholders read: "{dict=key}" or "{dictionary=key}", among
// the commands of a placeholder separated by commas; a second "=" ends the key.
void placeholderReads(const std::string& text, std::set<std::string>& out) {
    // The search resumes one character after the last "{", not after its "}", so a brace opened
    // inside another placeholder is examined as well.
    for (std::size_t open = text.find('{'); open != std::string::npos;
         open = text.find('{', open + 1)) {
        const std::size_t close = text.find('}', open);
        // With no "}" after this point, no later "{" can be closed either, so the whole text is
        // done.
        if (close == std::string::npos) return;
        const std::string body = text.substr(open + 1, close - open - 1);
        std::size_t start = 0;
        // The "<=" lets the last command be handled when it ends at the end of the body. There
        // comma becomes body.size(), start moves one past it, and the loop ends; an empty body
        // gives one empty command, which has no "=" and is ignored.
        while (start <= body.size()) {
            const std::size_t comma = std::min(body.find(',', start), body.size());
            const std::string command = body.substr(start, comma - start);
            const std::size_t equals = command.find('=');
            const std::string keyword = command.substr(0, equals);
            if (equals != std::string::npos && (keyword == "dict" || keyword == "dictionary")) {
                const std::string rest = command.substr(equals + 1);
                // For "{dict=gold=5}" the command is "dict=gold=5", rest is "gold=5" and the key
                // is "gold". Without a second "=" find gives npos and the whole rest is the key.
                // Spaces are not trimmed, neither here nor in the keyword.
                const std::string key = rest.substr(0, rest.find('='));
                if (!key.empty()) out.insert(key);
            }
            start = comma + 1;
        }
    }
}

// Conditions of the dictionary type and placeholders anywhere in a content file.
void dictionaryReads(const json& node, std::set<std::string>& out) {
    // Walks the whole tree whatever the schema, so a placeholder counts in any string value,
    // including fields that are never shown as text. Object keys are not scanned. This errs
    // towards calling an entry read.
    if (node.is_string()) {
        placeholderReads(node.get<std::string>(), out);
    } else if (node.is_object()) {
        const auto type = node.find("type");
        const auto key = node.find("gamedictionary_key");
        if (type != node.end() && *type == "dictionaryEquals" && key != node.end() &&
            key->is_string())
            out.insert(key->get<std::string>());
        for (const auto& [name, child] : node.items()) dictionaryReads(child, out);
    } else if (node.is_array()) {
        for (const auto& child : node) dictionaryReads(child, out);
    }
}

std::set<std::string> contentDictionaryReads(const fs::path& dir) {
    std::set<std::string> reads;
    std::error_code ec;
    for (const char* folder : {"scenes", "templates", "assets"}) {
        const fs::path root = dir / folder;
        // A game folder need not have all three folders; one that is absent adds no reads.
        if (!fs::is_directory(root, ec)) continue;
        for (fs::recursive_directory_iterator it(root, ec), end; it != end; it.increment(ec)) {
            if (ec || !it->is_regular_file(ec) || it->path().extension() != ".json") continue;
            // The game loaded, so every file parses.
            dictionaryReads(readJsonFile(it->path(), it->path().string()).json, reads);
        }
    }
    return reads;
}

CurrentContent contentFacts(const GameFolder& game) {
    CurrentContent facts;
    // An empty in-memory store: the scene is built as for a first launch.
    World world;
    game.install(world, builtinRegistry());
    world.loadSceneNow(game.info().firstScene);
    // Has to come after loadSceneNow, which brings up the first scene and with it the deck. The
    // pointer is null when there is no deck, and hasDeck then stays false.
    if (const CardStack* deck = CardStack::instance) {
        facts.hasDeck = true;
        for (const auto& group : deck->allCards) {
            facts.groupNames.push_back(group.groupName);
            facts.groupSizes.push_back(group.groupCards.size());
        }
    }
    std::vector<ValueScript*> values;
    for (const auto& root : world.roots()) root->GetComponentsInChildren(values, true);
    std::set<std::string> seen;
    for (const ValueScript* v : values) {
        if (!isKnownValueType(v->valueType)) continue;
        const std::string type(valueName(v->valueType));
        // Later values of a type already seen are ignored, so the limits and hooks compared are
        // those of the first one in root order. The type name is also the key under which
        // storedState looks up the amount.
        if (!seen.insert(type).second) continue;
        facts.values.push_back({type, v->gameObject().name, v->limits,
                                !v->events.OnMin.calls.empty(), !v->events.OnMax.calls.empty()});
    }
    facts.items = assetNames(world.resources(), "InventoryItem");
    for (const InventoryItem* item : world.resources().assetsOf<InventoryItem>("InventoryItem"))
        facts.maxItems[item->name] = item->maxItems;
    facts.quests = assetNames(world.resources(), "QuestDefinition");
    facts.historyEvents = assetNames(world.resources(), "HistoryEvent");
    facts.dictionaryReads = contentDictionaryReads(game.dir());
    return facts;
}

// ---- what the store holds ----

struct Position {
    // -1 stands for a missing or unreadable index. positionProblem reports nothing for a position
    // with a negative part.
    std::int64_t group = -1, card = -1;
};

// The optionals keep "nothing stored" apart from "stored but empty": a missing table is skipped by
// checkCounts, while an empty one is compared with the deck group by group.
struct StoredState {
    std::int32_t gameState = GameStateManager::idle;
    std::optional<Position> cardOnShow;
    std::vector<Position> followUps;
    // Per table: the counts of each group, as stored.
    std::optional<std::vector<std::vector<std::int64_t>>> drawCounts, blockCounts;
    // Null when the entry is missing or not JSON. Each check first asks for an object with its
    // list, so null simply gives no findings.
    json inventory, quests, timeline, dictionary;
    std::map<std::string, float> amounts;  // of the values content has now
};

// A JSON entry; null when it is missing or not JSON.
json parsed(const std::string& text) {
    if (text.empty()) return nullptr;
    // The false turns off exceptions, so damaged text comes back as a discarded value, which is
    // mapped to null below. One broken entry therefore does not stop the other checks.
    json j = json::parse(text, nullptr, false);
    return j.is_discarded() ? json(nullptr) : j;
}

std::int64_t integer(const json& j, const char* key, std::int64_t fallback) {
    const auto it = j.find(key);
    // Only JSON integers are taken: 3 is read as 3, but 3.0 or "3" gives the fallback. On a node
    // that is not an object find returns end(), so that gives the fallback too.
    return it != j.end() && it->is_number_integer() ? it->get<std::int64_t>() : fallback;
}

Position position(const json& j) {
    return {integer(j, "groupIndex", -1), integer(j, "cardSubIndex", -1)};
}

// No value unless there is a "cnt" array. Inside it nothing is skipped: a malformed group becomes
// an empty row and a count that is not an integer becomes 0, because rows and columns are matched
// to the deck by index and a gap would shift all that follow.
std::optional<std::vector<std::vector<std::int64_t>>> counts(const json& j) {
    if (!j.is_object() || !j.contains("cnt") || !j["cnt"].is_array()) return std::nullopt;
    std::vector<std::vector<std::int64_t>> table;
    for (const auto& group : j["cnt"]) {
        auto& row = table.emplace_back();
        if (group.is_object() && group.contains("drawCnt") && group["drawCnt"].is_array())
            for (const auto& n : group["drawCnt"])
                row.push_back(n.is_number_integer() ? n.get<std::int64_t>() : 0);
    }
    return table;
}

StoredState storedState(const GameFolder& game,
                        const std::unordered_map<std::string, PrefValue>& entries,
                        const CurrentContent& facts) {
    // A copy in memory: the scrambled entries are read through the wrapper of a world on it.
    auto store = std::make_shared<PrefsStore>(makeMemoryBackend());
    // Each entry keeps its stored type, since the reads below ask for a specific one: GetInt for
    // the game state, GetString for the JSON entries.
    for (const auto& [key, value] : entries) {
        if (const auto* i = std::get_if<std::int32_t>(&value))
            store->SetInt(key, *i);
        else if (const auto* f = std::get_if<float>(&value))
            store->SetFloat(key, *f);
        else
            store->SetString(key, std::get<std::string>(value));
    }
    World world(WorldOptions{store, 0, {}});
    // Comes before the first SecureKeystash read, so that the entries are read with the store
    // settings of this game.
    SecureKeystash::configure(game.info().store);
    StoredState s;
    PrefsStore& plain = world.store();
    // The game state and the deck's entries are read from the plain store; the story entries and
    // the amounts further down go through SecureKeystash.
    s.gameState = plain.GetInt("GameState", GameStateManager::idle);
    if (const json j = parsed(plain.GetString(CardStack::cardIndexKey)); j.is_object())
        s.cardOnShow = position(j);
    if (const json j = parsed(plain.GetString(CardStack::followUpStackKey));
        j.is_object() && j.contains("followUpStack") && j["followUpStack"].is_array())
        for (const auto& element : j["followUpStack"])
            if (element.is_object() && element.contains("followUpCard"))
                s.followUps.push_back(position(element["followUpCard"]));
    s.drawCounts = counts(parsed(plain.GetString(CardStack::drawCntKey)));
    s.blockCounts = counts(parsed(plain.GetString(CardStack::blockCntKey)));
    s.inventory = parsed(SecureKeystash::GetString(Inventory::jsonKey));
    s.quests = parsed(SecureKeystash::GetString(Quests::jsonKey));
    s.timeline = parsed(SecureKeystash::GetString(Timeline::jsonKey));
    s.dictionary = parsed(SecureKeystash::GetString(GameDictionary::jsonKey));
    // A value the player has no entry for is left out, not taken as a default amount, which could
    // lie outside the limits and be reported although nothing was stored.
    for (const ValueFacts& v : facts.values)
        if (SecureKeystash::HasKey(v.type)) s.amounts[v.type] = SecureKeystash::GetFloat(v.type);
    return s;
}

// ---- the checks ----

std::string number(double x) {
    return floatText(static_cast<float>(x));
}

// Each check appends to findings_ and run() moves the list out, so a Checker serves for one run.
// It keeps references only: the facts and the state passed in must outlive it, as the locals of
// checkMigration do.
class Checker {
public:
    Checker(const CurrentContent& facts, const StoredState& stored)
        : facts_(facts), stored_(stored) {}

    std::vector<MigrationFinding> run() {
        if (facts_.hasDeck) {
            checkCardOnShow();
            checkFollowUps();
            checkCounts("draw counts", stored_.drawCounts);
            checkCounts("block counts", stored_.blockCounts);
        }
        checkInventory();
        checkQuests();
        checkTimeline();
        checkAmounts();
        checkDictionary();
        return std::move(findings_);
    }

private:
    // The group sizes the stored tables were written for, when one was stored.
    const std::vector<std::vector<std::int64_t>>* storedShape() const {
        // The draw counts go first and the block counts stand in when there are none. The row
        // lengths show how many cards each group had when the table was written, which
        // positionProblem needs to see that a group has changed.
        if (stored_.drawCounts) return &*stored_.drawCounts;
        if (stored_.blockCounts) return &*stored_.blockCounts;
        return nullptr;
    }

    std::string groupName(std::size_t group) const {
        // Indexes groupNames unchecked, so callers make sure first that the group is in the deck.
        return "group " + std::to_string(group) + " \"" + facts_.groupNames[group] + "\"";
    }

    // Empty when the position still means what it meant; else why it does not.
    std::string positionProblem(const Position& p) const {
        if (p.group < 0 || p.card < 0) return {};
        const auto g = static_cast<std::size_t>(p.group);
        const auto c = static_cast<std::size_t>(p.card);
        // The order of the tests matters: the group has to be in range before its size is read and
        // before groupName is called, and both bounds are settled before the shape is compared.
        if (g >= facts_.groupSizes.size()) return "its group is no longer in the deck";
        if (c >= facts_.groupSizes[g])
            return groupName(g) + " has " + std::to_string(facts_.groupSizes[g]) +
                   " cards now: the position is no longer in the deck";
        const auto* shape = storedShape();
        // A position within bounds may still have moved. If group 0 was stored with 5 counts and
        // has 6 cards now, card 2 exists, but a card put in before it would have shifted the
        // others, so it is reported. Only sizes are compared, and without a stored table this test
        // is left out.
        if (shape && (g >= shape->size() || (*shape)[g].size() != facts_.groupSizes[g]))
            return groupName(g) + " has " + std::to_string(facts_.groupSizes[g]) +
                   " cards now, the store was written for " +
                   std::to_string(g < shape->size() ? (*shape)[g].size() : 0) +
                   ": the position may hold another card";
        return {};
    }

    static std::string positionText(const Position& p) {
        return "group " + std::to_string(p.group) + ", card " + std::to_string(p.card);
    }

    void checkCardOnShow() {
        // Only a running game shows its stored card again.
        if (stored_.gameState != GameStateManager::gameActive || !stored_.cardOnShow) return;
        // The same test serves the queued follow-ups, so a card on show and a follow-up at one
        // position get the same reason.
        const std::string problem = positionProblem(*stored_.cardOnShow);
        if (problem.empty()) return;
        findings_.push_back({"card on show", positionText(*stored_.cardOnShow), 1,
                             problem + "; the card is not shown again as it was", true});
    }

    void checkFollowUps() {
        for (const Position& p : stored_.followUps) {
            const std::string problem = positionProblem(p);
            if (problem.empty()) continue;
            findings_.push_back({"follow-up card", positionText(p), 1,
                                 problem + "; the queued follow-up does not come as it was queued",
                                 true});
        }
    }

    // The deck reshapes a stored table to itself, keeping the counts of positions in both.
    void checkCounts(const std::string& kind,
                     const std::optional<std::vector<std::vector<std::int64_t>>>& table) {
        if (!table) return;
        // Runs to the longer of the two, so that groups removed from the deck and groups added to
        // it both turn up. The side that lacks a group counts as size 0.
        const std::size_t groups = std::max(table->size(), facts_.groupSizes.size());
        for (std::size_t g = 0; g < groups; ++g) {
            const std::size_t storedSize = g < table->size() ? (*table)[g].size() : 0;
            const std::size_t size = g < facts_.groupSizes.size() ? facts_.groupSizes[g] : 0;
            if (storedSize == size) continue;
            std::int64_t dropped = 0, kept = 0;
            // Splits the stored counts by whether their position still exists. Stored {3, 0, 2}
            // with 2 cards now gives kept 3 and dropped 2. Negative counts add nothing. If the
            // table lacks the group, storedSize is 0 and it is not indexed.
            for (std::size_t c = 0; c < storedSize; ++c)
                ((c < size) ? kept : dropped) += std::max<std::int64_t>((*table)[g][c], 0);
            const std::string entry =
                (g < facts_.groupNames.size() ? groupName(g) : "group " + std::to_string(g)) +
                ": " + std::to_string(storedSize) + " stored, " + std::to_string(size) + " now";
            std::string effect = "the counts are reshaped to the deck";
            if (dropped > 0)
                effect += "; " + std::to_string(dropped) +
                          " of positions no longer in the deck are dropped";
            if (kept > 0)
                effect += "; " + std::to_string(kept) +
                          " stay at positions that may now hold other cards";
            findings_.push_back(
                {kind, entry, static_cast<double>(dropped + kept), effect, dropped + kept > 0});
        }
    }

    void checkInventory() {
        if (!stored_.inventory.is_object() || !stored_.inventory.contains("items")) return;
        for (const auto& item : stored_.inventory["items"]) {
            if (!item.is_object()) continue;
            const std::string key = item.value("itemKey", "");
            const std::int64_t amount = integer(item, "amount", 0);
            // An entry with nothing held has nothing to lose, whether or not the catalog still has
            // its key.
            if (amount <= 0) continue;
            if (facts_.items.count(key)) {
                // A key still in the catalog can only lose through its maximum, so one entry gives
                // at most one finding.
                checkItemMaximum(key, amount);
                continue;
            }
            findings_.push_back({"inventory item", key, static_cast<double>(amount),
                                 "no item of this key in the catalog: the amount held is kept but "
                                 "never shown, counted or used",
                                 true});
        }
    }

    // The inventory caps a held amount at the item's maximum at its next change.
    void checkItemMaximum(const std::string& key, std::int64_t amount) {
        const auto it = facts_.maxItems.find(key);
        if (it == facts_.maxItems.end() || amount <= it->second) return;
        // The amount is the part cut off, not the amount held: 7 held with a maximum of 5 gives 2.
        // Holding exactly the maximum is not reported.
        findings_.push_back({"item amount", key, static_cast<double>(amount - it->second),
                             "held " + std::to_string(amount) + ", above the item's maximum " +
                                 std::to_string(it->second) + ": the next change cuts it to " +
                                 std::to_string(it->second),
                             true});
    }

    static std::string questState(const json& state) {
        // The state may be stored as text or as a number. Text is passed on unchanged; a number
        // other than 1 or 2, or a value of another kind, reads as "none".
        if (state.is_string()) return state.get<std::string>();
        switch (state.is_number_integer() ? state.get<int>() : 0) {
            case 1:
                return "active";
            case 2:
                return "finished";
            default:
                return "none";
        }
    }

    void checkQuests() {
        if (!stored_.quests.is_object() || !stored_.quests.contains("quests")) return;
        for (const auto& quest : stored_.quests["quests"]) {
            if (!quest.is_object()) continue;
            const std::string key = quest.value("questKey", "");
            if (facts_.quests.count(key)) continue;
            const std::string state = questState(quest.value("activeState", json(0)));
            // A quest stored as "none" is only a note, since the player had not started or
            // finished it. A missing activeState defaults to 0 and so ends up here as well.
            findings_.push_back({"quest", key, 1,
                                 "no quest of this key in the catalog: its state (" + state +
                                     ") is kept but never shown or counted",
                                 state != "none"});
        }
    }

    void checkTimeline() {
        if (!stored_.timeline.is_object() || !stored_.timeline.contains("events")) return;
        // Counted by key because an event can have happened many times: three stored entries of
        // one removed event give one finding with amount 3. The map also puts the findings in key
        // order.
        std::map<std::string, int> gone;
        for (const auto& event : stored_.timeline["events"]) {
            if (!event.is_object()) continue;
            const std::string key = event.value("timelineKey", "");
            if (!key.empty() && !facts_.historyEvents.count(key)) ++gone[key];
        }
        for (const auto& [key, n] : gone)
            findings_.push_back({"history event", key, static_cast<double>(n),
                                 "no history event of this key in the catalog: the entries are "
                                 "kept but no longer shown",
                                 true});
    }

    void checkAmounts() {
        for (const ValueFacts& v : facts_.values) {
            const auto it = stored_.amounts.find(v.type);
            if (it == stored_.amounts.end()) continue;
            const float amount = it->second;
            const bool below = amount < v.limits.min;
            // Amounts exactly at a limit pass. The negated form also passes over a NaN, for which
            // both comparisons are false.
            if (!below && !(amount > v.limits.max)) continue;
            const float limit = below ? v.limits.min : v.limits.max;
            const bool hook = below ? v.minHook : v.maxHook;
            findings_.push_back(
                {"value amount", v.type + " (" + v.name + ")", std::abs(amount - limit),
                 "stored " + number(amount) + ", " + (below ? "below the min " : "above the max ") +
                     number(limit) + ": the next change cuts it to " + number(limit) +
                     (hook ? std::string(" and fires its ") + (below ? "OnMin" : "OnMax") + " hook"
                           : ""),
                 true});
        }
    }

    void checkDictionary() {
        if (!stored_.dictionary.is_object() || !stored_.dictionary.contains("pairs")) return;
        std::map<std::string, std::string> entries;
        // When a key occurs more than once, the last pair wins.
        for (const auto& pair : stored_.dictionary["pairs"])
            if (pair.is_object()) entries[pair.value("Key", "")] = pair.value("Value", "");
        // An entry read by a placeholder may itself hold placeholders that read others.
        std::set<std::string> read = facts_.dictionaryReads;
        // Repeats until a full pass adds no key, because entries are visited in key order. If
        // content reads "z" and its text is "{dict=a}", then "a" was already passed over in this
        // pass, and its own placeholders are followed only in the next. It ends even when entries
        // refer to each other, since the set only grows and the entries can name only so many
        // keys.
        for (bool grew = true; grew;) {
            grew = false;
            for (const auto& [key, value] : entries) {
                if (!read.count(key)) continue;
                const std::size_t before = read.size();
                placeholderReads(value, read);
                grew = grew || read.size() != before;
            }
        }
        for (const auto& [key, value] : entries)
            if (!read.count(key))
                findings_.push_back(
                    {"dictionary entry", key, 1,
                     "nothing in the content reads it any more; it stays in the store", false});
    }

    // Both are read only; findings_ is the one thing the checks change.
    const CurrentContent& facts_;
    const StoredState& stored_;
    std::vector<MigrationFinding> findings_;
};

// ---- the table ----

std::string padded(std::string text, std::size_t width) {
    // Text already as wide or wider is returned whole, never cut. The width is counted in bytes,
    // so letters that take several bytes in UTF-8 get less padding.
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

}  // namespace

std::vector<MigrationFinding> checkMigration(
    const GameFolder& game, const std::unordered_map<std::string, PrefValue>& stored) {
    // The order is fixed: storedState needs the value types in facts. It also means that the world
    // of the content is destroyed before the one on the stored entries is built, so the two do not
    // exist side by side.
    const CurrentContent facts = contentFacts(game);
    const StoredState state = storedState(game, stored, facts);
    return Checker(facts, state).run();
}

std::string migrationTable(const std::vector<MigrationFinding>& findings) {
    // The starting widths are the lengths of the headings "what", "entry" and "amount", so a
    // column is never narrower than its heading.
    std::size_t kindWidth = 4, entryWidth = 5, amountWidth = 6;
    std::vector<std::string> amounts;
    for (const MigrationFinding& f : findings) {
        // Formatted once and kept in step with findings by index, so the text measured here is the
        // text printed below.
        amounts.push_back(floatText(static_cast<float>(f.amount)));
        kindWidth = std::max(kindWidth, f.kind.size());
        entryWidth = std::max(entryWidth, f.entry.size());
        amountWidth = std::max(amountWidth, amounts.back().size());
    }
    std::string out;
    int losses = 0;
    if (!findings.empty()) {
        // The first column has no heading; 6 is the four letters of "LOSS" or "note" and the gap
        // of two that the other columns get. The effect comes last and needs no padding.
        out += padded("", 6) + padded("what", kindWidth + 2) + padded("entry", entryWidth + 2) +
               padded("amount", amountWidth + 2) + "effect\n";
        for (std::size_t i = 0; i < findings.size(); ++i) {
            const MigrationFinding& f = findings[i];
            losses += f.loses ? 1 : 0;
            out += padded(f.loses ? "LOSS" : "note", 6) + padded(f.kind, kindWidth + 2) +
                   padded(f.entry, entryWidth + 2) + padded(amounts[i], amountWidth + 2) +
                   f.effect + "\n";
        }
    }
    // Every finding is either a loss or a note, so the notes are what remains. Without findings
    // the table is left out and the closing line reads "migrate-check: 0 losses, 0 notes".
    const int notes = static_cast<int>(findings.size()) - losses;
    out += "migrate-check: " + std::to_string(losses) + (losses == 1 ? " loss" : " losses") + ", " +
           std::to_string(notes) + (notes == 1 ? " note" : " notes") + "\n";
    return out;
}

}  // namespace corvel
