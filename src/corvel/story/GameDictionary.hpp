#pragma once

#include <boost/describe.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "corvel/platform/Component.hpp"

namespace corvel {

// A persistent map of free-form facts (a typed name, a choice taken). The map lives at class
// level: it loads from the scrambled store on first use, is written back after every change
// and survives scene reloads. A new world (a relaunch) starts unloaded and reads the store
// again. The component only lets event hooks clear it.
class StoredText;

class GameDictionary : public Component {
public:
    using Map = std::map<std::string, std::string>;

    struct C_DictWrapper {
        Map dictionary;

        C_DictWrapper() = default;
        explicit C_DictWrapper(Map map) : dictionary(std::move(map)) {}
        // "{key,value}" per entry, in iteration order.
        std::string ToString() const;
    };

    struct C_keyValuePair {
        std::string Key;
        std::string Value;
        BOOST_DESCRIBE_CLASS(C_keyValuePair, (), (Key, Value), (), ())
    };

    // The stored form: only `pairs` is written.
    struct C_KeyValueArray {
        std::vector<C_keyValuePair> pairs;
        Map dictionary;  // in memory only

        // Fills `dictionary` from the pairs in list order (a repeated key: the last one wins)
        // and returns it.
        const Map& ToDictionary();
        C_KeyValueArray& ToKeyValuePairs(const Map& map);
        std::string ToString() const;

        BOOST_DESCRIBE_CLASS(C_KeyValueArray, (), (pairs), (), ())
    };

    enum class E_DictionaryAction { set = 0 };
    BOOST_DESCRIBE_NESTED_ENUM(E_DictionaryAction, set)

    // A dictionary change a card's result carries.
    struct C_DictionaryChange {
        E_DictionaryAction dictionaryAction = E_DictionaryAction::set;
        std::string key;
        std::string value;
        BOOST_DESCRIBE_CLASS(C_DictionaryChange, (), (dictionaryAction, key, value), (), ())
    };

    enum class E_GameDictionaryConditionTypes { equals = 0, contains = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(E_GameDictionaryConditionTypes, equals, contains)

    struct C_GameDictionaryCondition {
        E_GameDictionaryConditionTypes conditionType = E_GameDictionaryConditionTypes::equals;
        std::string key;
        std::string comparer;
        BOOST_DESCRIBE_CLASS(C_GameDictionaryCondition, (), (conditionType, key, comparer), (), ())
    };

    static constexpr const char* jsonKey = "GameDictionary";

    // Adds the entry or replaces the value of the key, then saves.
    static void SetEntry(const std::string& key, const std::string& value);
    // "" when the key is absent.
    static std::string GetValue(const std::string& key);
    static bool ContainsKey(const std::string& key);
    // An absent key reads as "", so an empty comparer matches it.
    static bool EqualsValue(const std::string& key, const std::string& comparer);
    static bool ConditionMet(const C_GameDictionaryCondition& condition);
    static void executeDictionaryResult(const C_DictionaryChange& result);
    // Removes every entry, then saves.
    static void StaticClear();

    static void load();
    static void loadIfnecessary();
    // Refuses (with an error line) before the map has been loaded.
    static void save();
    static void mDebug(const std::string& txt);

    // For event hooks, for example at a new game.
    void Clear();

    BOOST_DESCRIBE_CLASS(GameDictionary, (), (Clear), (), ())

private:
    // Forgets a map loaded in an earlier world.
    static void followWorld();

    // The stored text of the entry of `key`, after it was set.
    static void storeEntry(const std::string& key, const std::string& value);

    static thread_local bool isLoaded;
    static thread_local std::optional<C_DictWrapper> dictionaryWrapper;
    // The stored text, one piece per entry in the map's order, and the keys of those pieces.
    static thread_local std::shared_ptr<StoredText> storedText;
    static thread_local std::vector<std::string> storedKeys;
};

}  // namespace corvel
