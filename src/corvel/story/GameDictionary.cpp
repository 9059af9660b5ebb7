#include "corvel/story/GameDictionary.hpp"

#include <memory>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/EnumName.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

thread_local bool GameDictionary::isLoaded = false;
thread_local std::optional<GameDictionary::C_DictWrapper> GameDictionary::dictionaryWrapper;

namespace {

std::string braces(const std::string& key, const std::string& value) {
    return "{" + key + "," + value + "}";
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
    if (id != 0 && id == loadedForWorld) return;
    isLoaded = false;
    dictionaryWrapper.reset();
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
    isLoaded = true;
}

void GameDictionary::loadIfnecessary() {
    followWorld();
    if (!dictionaryWrapper) load();
}

void GameDictionary::save() {
    followWorld();
    if (!isLoaded) {
        logError("Game dictionary can not be altered bevore it is loaded. Your change is lost.");
        return;
    }
    C_KeyValueArray stored;
    SecureKeystash::SetString(jsonKey,
                              toJsonText(stored.ToKeyValuePairs(dictionaryWrapper->dictionary)));
}

void GameDictionary::SetEntry(const std::string& key, const std::string& value) {
    loadIfnecessary();
    dictionaryWrapper->dictionary[key] = value;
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
            return ContainsKey(condition.key);
        case E_GameDictionaryConditionTypes::equals:
            return EqualsValue(condition.key, condition.comparer);
    }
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
    loadIfnecessary();
    dictionaryWrapper->dictionary.clear();
    save();
}

void GameDictionary::mDebug(const std::string&) {}

void GameDictionary::Clear() {
    StaticClear();
}

}  // namespace corvel
