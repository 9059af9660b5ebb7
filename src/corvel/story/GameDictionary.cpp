/*
 * Holds a map of strings per thread and keeps its stored JSON in step, one text piece per entry.
 * Readers and writers first make sure that the map belongs to the current world, loading it if
 * needed. A change goes to the map, then to the matching piece and key, and then to save, which
 * queues the stored text. Because the pieces are kept, changing one entry does not render the
 * others again.
 */
#include "corvel/story/GameDictionary.hpp"

#include <algorithm>
#include <memory>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/EnumName.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/JsonText.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/StoredText.hpp"

namespace corvel {

thread_local bool GameDictionary::isLoaded = false;
thread_local std::optional<GameDictionary::C_DictWrapper> GameDictionary::dictionaryWrapper;
thread_local std::shared_ptr<StoredText> GameDictionary::storedText;
thread_local std::vector<std::string> GameDictionary::storedKeys;

namespace {

std::string braces(const std::string& key, const std::string& value) {
    return "{" + key + "," + value + "}";
}

// What the record writer gives for one pair of C_KeyValueArray.
std::string pairText(const std::string& key, const std::string& value) {
    // The names Key and Value must match the members of C_keyValuePair, since load reads the text
    // back through that type.
    std::string out = "{\"Key\":";
    appendJsonString(out, key);
    out += ",\"Value\":";
    appendJsonString(out, value);
    out += '}';
    return out;
}

// The world whose store the loaded map mirrors; 0 for none.
thread_local std::uint64_t loadedForWorld = 0;

}  // namespace

std::string GameDictionary::C_DictWrapper::ToString() const {
    std::string out;
    for (const auto& [key, value] : dictionary) out += braces(key, value);
    return out;
}

const GameDictionary::Map& GameDictionary::C_KeyValueArray::ToDictionary() {
    dictionary.clear();
    for (const auto& pair : pairs) dictionary[pair.Key] = pair.Value;
    return dictionary;
}

GameDictionary::C_KeyValueArray& GameDictionary::C_KeyValueArray::ToKeyValuePairs(const Map& map) {
    pairs.clear();
    pairs.reserve(map.size());
    for (const auto& [key, value] : map) pairs.push_back({key, value});
    return *this;
}

std::string GameDictionary::C_KeyValueArray::ToString() const {
    std::string out;
    for (const auto& pair : pairs) out += braces(pair.Key, pair.Value);
    return out;
}

void GameDictionary::followWorld() {
    const World* world = World::currentOrNull();
    const std::uint64_t id = world ? world->id() : 0;
    // Id 0 stands for no world and never counts as a match, so without a world each call forgets
    // the map again.
    if (id != 0 && id == loadedForWorld) return;
    isLoaded = false;
    dictionaryWrapper.reset();
    storedText.reset();
    storedKeys.clear();
    loadedForWorld = id;
}

void GameDictionary::load() {
    followWorld();
    const std::string text = SecureKeystash::GetString(jsonKey);
    if (text.empty()) {
        dictionaryWrapper.emplace();
    } else {
        C_KeyValueArray stored;
        if (!fromJsonText(text, stored))
            logWarning(
                "Corvel warning (GameDictionary): the stored dictionary is not JSON; it starts "
                "empty.");
        dictionaryWrapper.emplace(stored.ToDictionary());
    }
    storedText = StoredText::scrambled(jsonKey);
    storedText->head = "{\"pairs\":[";
    storedText->tail = "]}";
    storedKeys.clear();
    // The pieces are made from the map, not cut from the text that was read, so they are in key
    // order and a key repeated in the store is left with one piece.
    for (const auto& [key, value] : dictionaryWrapper->dictionary) {
        storedKeys.push_back(key);
        storedText->entries.push_back(pairText(key, value));
    }
    isLoaded = true;
}

void GameDictionary::loadIfnecessary() {
    followWorld();
    // Tested after followWorld, which empties the wrapper when the world has changed; a map of an
    // earlier world is thus loaded anew.
    if (!dictionaryWrapper) load();
}

void GameDictionary::save() {
    followWorld();
    if (!isLoaded) {
        logError("Game dictionary can not be altered bevore it is loaded. Your change is lost.");
        return;
    }
    const Map& map = dictionaryWrapper->dictionary;
    // Entries changed from outside SetEntry and StaticClear show as a different count.
    if (storedKeys.size() != map.size()) {
        // Both lists are rebuilt together: storeEntry finds a piece by its key's position, so they
        // need the same length and order.
        storedKeys.clear();
        storedText->entries.clear();
        for (const auto& [key, value] : map) {
            storedKeys.push_back(key);
            storedText->entries.push_back(pairText(key, value));
        }
    }
    storedText->queue();
}

void GameDictionary::storeEntry(const std::string& key, const std::string& value) {
    // The pieces follow the map's order, which is the order of the keys.
    const auto at = std::lower_bound(storedKeys.begin(), storedKeys.end(), key);
    // Taken as a number before anything is inserted, because the insert into storedKeys
    // invalidates the iterator, while the same position is still needed for the pieces. With keys
    // a and c, setting b gives index 1, and b lands between them in both lists.
    const auto index = at - storedKeys.begin();
    StoredText::Entries& pieces = storedText->entries;
    if (at != storedKeys.end() && *at == key) {
        pieces[static_cast<std::size_t>(index)] = pairText(key, value);
        return;
    }
    storedKeys.insert(at, key);
    pieces.insert(pieces.begin() + index, pairText(key, value));
}

void GameDictionary::SetEntry(const std::string& key, const std::string& value) {
    loadIfnecessary();
    dictionaryWrapper->dictionary[key] = value;
    // Has to come before save: a replaced value leaves the count unchanged, so save would see no
    // difference and queue the old piece.
    storeEntry(key, value);
    save();
}

std::string GameDictionary::GetValue(const std::string& key) {
    loadIfnecessary();
    const auto it = dictionaryWrapper->dictionary.find(key);
    return it == dictionaryWrapper->dictionary.end() ? std::string() : it->second;
}

bool GameDictionary::ContainsKey(const std::string& key) {
    loadIfnecessary();
    return dictionaryWrapper->dictionary.contains(key);
}

bool GameDictionary::EqualsValue(const std::string& key, const std::string& comparer) {
    return comparer == GetValue(key);
}

bool GameDictionary::ConditionMet(const C_GameDictionaryCondition& condition) {
    switch (condition.conditionType) {
        case E_GameDictionaryConditionTypes::contains:
            // Only the key matters here; the comparer is ignored, and an entry with an empty value
            // still counts.
            return ContainsKey(condition.key);
        case E_GameDictionaryConditionTypes::equals:
            return EqualsValue(condition.key, condition.comparer);
    }
    // Reached only by a condition type outside the two cases, which is never met.
    return false;
}

void GameDictionary::executeDictionaryResult(const C_DictionaryChange& result) {
    switch (result.dictionaryAction) {
        case E_DictionaryAction::set:
            SetEntry(result.key, result.value);
            return;
    }
    logWarning("The game dictionary action '" + memberName(result.dictionaryAction) +
               "' is unknown and can not be executed.");
}

void GameDictionary::StaticClear() {
    // Needed although the content is thrown away: the wrapper and the stored text exist only after
    // a load, and save refuses without one.
    loadIfnecessary();
    dictionaryWrapper->dictionary.clear();
    // Keys and pieces are emptied with the map, so the counts agree at 0 and save queues a text
    // without entries.
    storedKeys.clear();
    storedText->entries.clear();
    save();
}

void GameDictionary::mDebug(const std::string&) {}

void GameDictionary::Clear() {
    StaticClear();
}

}  // namespace corvel
