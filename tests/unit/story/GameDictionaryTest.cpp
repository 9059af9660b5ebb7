/*
 * Checks a key-value dictionary that lives at class level and is saved as one JSON text under a
 * single key of the store. The map is loaded on first use and then answers from memory, while each
 * change writes the whole map back, so the tests compare both the values read and the stored text.
 * Further tests nest or follow worlds on shared and separate stores to show when the map is read
 * anew. The last group drives the component that copies an input field's text into the dictionary.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/GameDictionary.hpp"
#include "corvel/story/GameDictionary_InputField.hpp"

namespace corvel {
namespace {

using Dict = GameDictionary;

// Reads the saved JSON past the dictionary, so a test sees what was really written and not what
// the map holds in memory.
std::string storedText() {
    return SecureKeystash::GetString(Dict::jsonKey);
}

// Every test runs in a world of its own on an empty store.
class GameDictionaryTest : public ::testing::Test {
protected:
    World world;
    // Bound to the captured log of the world above, so it must stay declared after it. It grows as
    // lines are logged and needs no refresh.
    const std::vector<LogLine>& log = world.log().capture();
};

TEST_F(GameDictionaryTest, AnUnsetKeyReadsAsEmptyAndReadingWritesNothing) {
    EXPECT_EQ(Dict::GetValue("name"), "");
    EXPECT_FALSE(Dict::ContainsKey("name"));
    // An absent key equals the empty text, so this comparison cannot tell a missing entry from an
    // empty one; ContainsKey can.
    EXPECT_TRUE(Dict::EqualsValue("name", ""));
    EXPECT_FALSE(Dict::EqualsValue("name", "Anna"));
    // Reading may load the map but must not save it, or every lookup on a fresh store would leave
    // an entry behind.
    EXPECT_FALSE(SecureKeystash::HasKey(Dict::jsonKey));
    EXPECT_TRUE(log.empty());
}

TEST_F(GameDictionaryTest, SettingAKeyAgainReplacesItsValueAndKeepsOnePair) {
    Dict::SetEntry("name", "Anna");
    EXPECT_EQ(storedText(), R"({"pairs":[{"Key":"name","Value":"Anna"}]})");
    Dict::SetEntry("city", "Oslo");
    Dict::SetEntry("name", "Bea");
    EXPECT_EQ(Dict::GetValue("name"), "Bea");
    EXPECT_TRUE(Dict::EqualsValue("name", "Bea"));
    EXPECT_FALSE(Dict::EqualsValue("name", "bea"));  // exact, case-sensitive
    EXPECT_FALSE(Dict::ContainsKey("Name"));
    // The pairs are written in the order of their keys, not of their setting: city stands before
    // name although it was added later.
    EXPECT_EQ(storedText(),
              R"({"pairs":[{"Key":"city","Value":"Oslo"},{"Key":"name","Value":"Bea"}]})");
}

TEST_F(GameDictionaryTest, APresentKeyWithAnEmptyValueMatchesTheEmptyComparer) {
    // An empty value is a real entry: it is stored and found, unlike the absent key that merely
    // compares equal to the empty text.
    Dict::SetEntry("note", "");
    EXPECT_TRUE(Dict::ContainsKey("note"));
    EXPECT_TRUE(Dict::EqualsValue("note", ""));
    EXPECT_EQ(storedText(), R"({"pairs":[{"Key":"note","Value":""}]})");
}

TEST_F(GameDictionaryTest, StaticClearLeavesAnEmptyPairArray) {
    Dict::SetEntry("a", "1");
    Dict::SetEntry("b", "2");
    Dict::StaticClear();
    // Clearing keeps the store's entry and writes an empty list to it, so the old pairs do not
    // return with the next load.
    EXPECT_EQ(storedText(), R"({"pairs":[]})");
    EXPECT_EQ(Dict::GetValue("a"), "");
    EXPECT_FALSE(Dict::ContainsKey("b"));
}

TEST_F(GameDictionaryTest, TheComponentClearsTheClassLevelMap) {
    Dict::SetEntry("a", "1");
    // The component is new and nothing was set through it, yet its Clear empties the map, because
    // the entries belong to the class and not to an instance.
    world.createObject("Dictionary").AddComponent<Dict>().Clear();
    EXPECT_FALSE(Dict::ContainsKey("a"));
    EXPECT_EQ(storedText(), R"({"pairs":[]})");
}

TEST_F(GameDictionaryTest, StoredTextIsReadOnFirstUseAndARepeatedKeyTakesTheLastPair) {
    // The text is stored before the dictionary is first used in this test, since the load happens
    // then and only once.
    SecureKeystash::SetString(Dict::jsonKey,
                              R"({"pairs":[{"Key":"k","Value":"first"},{"Key":"x","Value":"y"},)"
                              R"({"Key":"k","Value":"last"}]})");
    EXPECT_EQ(Dict::GetValue("k"), "last");
    EXPECT_EQ(Dict::GetValue("x"), "y");
    // Loaded once: a later change of the entry behind its back is not seen.
    SecureKeystash::SetString(Dict::jsonKey, R"({"pairs":[]})");
    EXPECT_EQ(Dict::GetValue("x"), "y");
    Dict::SetEntry("z", "1");
    // Saving writes the whole map from memory, so the list emptied behind its back is replaced.
    // The repeated key comes out as a single pair with its last value.
    EXPECT_EQ(storedText(), R"({"pairs":[{"Key":"k","Value":"last"},{"Key":"x","Value":"y"},)"
                            R"({"Key":"z","Value":"1"}]})");
}

TEST_F(GameDictionaryTest, UnreadableStoredTextStartsEmptyWithAWarning) {
    SecureKeystash::SetString(Dict::jsonKey, "{not json");
    // This first read triggers the load and with it the warning; the lookup itself then works on
    // an empty map.
    EXPECT_EQ(Dict::GetValue("k"), "");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].level, LogLevel::Warning);
    EXPECT_EQ(
        log[0].text,
        "Corvel warning (GameDictionary): the stored dictionary is not JSON; it starts empty.");
}

TEST_F(GameDictionaryTest, SavingBeforeLoadingIsRefused) {
    // Nothing has loaded the map yet. Saving now would put an empty map over whatever the store
    // holds, so the call logs an error and writes nothing.
    Dict::save();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], (LogLine{LogLevel::Error,
                               "Game dictionary can not be altered bevore it is "
                               "loaded. Your change is lost."}));
    EXPECT_FALSE(SecureKeystash::HasKey(Dict::jsonKey));
    // After an explicit load the same call goes through and writes the empty map.
    Dict::loadIfnecessary();
    Dict::save();
    EXPECT_EQ(storedText(), R"({"pairs":[]})");
}

TEST_F(GameDictionaryTest, ResultsAndConditionRecordsUseTheMap) {
    Dict::executeDictionaryResult({Dict::E_DictionaryAction::set, "party", "green"});
    EXPECT_EQ(Dict::GetValue("party"), "green");
    // 3 is not a known action, so the entry keeps its value and one warning names the number.
    Dict::executeDictionaryResult({static_cast<Dict::E_DictionaryAction>(3), "party", "red"});
    EXPECT_EQ(Dict::GetValue("party"), "green");
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0],
              (LogLine{LogLevel::Warning,
                       "The game dictionary action '3' is unknown and can not be executed."}));

    using C = Dict::E_GameDictionaryConditionTypes;
    struct Case {
        C type;
        const char* key;
        const char* comparer;
        bool met;
    };
    // An absent key equals the empty comparer but is not contained. The contains check ignores the
    // comparer, so "ignored" does not matter. The unknown type 9 is not met even though key and
    // value would match.
    const Case cases[] = {
        {C::equals, "party", "green", true}, {C::equals, "party", "red", false},
        {C::equals, "absent", "", true},     {C::contains, "party", "ignored", true},
        {C::contains, "absent", "", false},  {static_cast<C>(9), "party", "green", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " / " + c.comparer);
        EXPECT_EQ(Dict::ConditionMet({c.type, c.key, c.comparer}), c.met);
    }
}

TEST_F(GameDictionaryTest, TextFormsConcatenateBracedPairs) {
    Dict::C_KeyValueArray array;
    // The pairs go in as b, a and come out as a, b: both text forms show them in key order, with
    // no separator between the braces.
    array.ToKeyValuePairs({{"b", "2"}, {"a", "1"}});
    EXPECT_EQ(array.ToString(), "{a,1}{b,2}");
    EXPECT_EQ(Dict::C_DictWrapper(array.ToDictionary()).ToString(), "{a,1}{b,2}");
    EXPECT_EQ(Dict::C_DictWrapper().ToString(), "");
}

// A relaunch is a new world on the same store: the map is read from the store again.
TEST(GameDictionaryWorlds, ANewWorldReadsTheStoreAgain) {
    // The store is shared and outlives each world below. The inner blocks end one world before the
    // next begins, as a relaunch does.
    auto store = std::make_shared<PrefsStore>(makeMemoryBackend());
    {
        auto first = std::make_unique<World>(WorldOptions{store, 0, {}});
        Dict::SetEntry("name", "Anna");
    }
    {
        auto second = std::make_unique<World>(WorldOptions{store, 0, {}});
        EXPECT_EQ(Dict::GetValue("name"), "Anna");
        // Changed behind the map's back: only a further world sees it.
        SecureKeystash::SetString(Dict::jsonKey, R"({"pairs":[{"Key":"name","Value":"Bea"}]})");
        EXPECT_EQ(Dict::GetValue("name"), "Anna");
    }
    {
        auto third = std::make_unique<World>(WorldOptions{store, 0, {}});
        EXPECT_EQ(Dict::GetValue("name"), "Bea");
        // The store is emptied while the third world still has its map; the fourth loads from the
        // empty store and finds nothing.
        store->DeleteAll();
    }
    auto fourth = std::make_unique<World>(WorldOptions{store, 0, {}});
    EXPECT_FALSE(Dict::ContainsKey("name"));
}

TEST(GameDictionaryWorlds, AWorldOnAnotherStoreDoesNotSeeTheFirstOnesEntries) {
    World outer;
    Dict::SetEntry("name", "Anna");
    {
        // A world may be created while another lives. The inner one has a store of its own, so it
        // starts without the name and what it sets stays there.
        World inner;
        EXPECT_FALSE(Dict::ContainsKey("name"));
        Dict::SetEntry("name", "Bea");
    }
    // Once the inner world has ended, the dictionary answers for the outer one again.
    EXPECT_EQ(Dict::GetValue("name"), "Anna");
}

class DictionaryInputFieldTest : public GameDictionaryTest {
protected:
    // Builds an object with an input field and the saving component, sets key and permission, and
    // only then runs a frame, so the component starts fully configured.
    GameDictionary_InputField& fieldWith(const char* text, bool allowEmpty) {
        SceneObject& object = world.createObject("Field");
        object.AddComponent<InputField>().text = text;
        auto& field = object.AddComponent<GameDictionary_InputField>();
        field.DictionaryKey = "player";
        field.allowEmptyString = allowEmpty;
        world.frame(0.02f);
        return field;
    }
};

TEST_F(DictionaryInputFieldTest, WritesTheTextUnderItsKey) {
    auto& field = fieldWith("Anna", false);
    EXPECT_TRUE(field.SaveEntry());
    EXPECT_EQ(Dict::GetValue("player"), "Anna");
    // The text changes after the first save, so the new value can only come from the field being
    // read again when the card is destroyed.
    field.gameObject().GetComponent<InputField>()->text = "Bea";
    field.OnCardDestroy();
    EXPECT_EQ(Dict::GetValue("player"), "Bea");
}

TEST_F(DictionaryInputFieldTest, AnEmptyTextThatIsNotAllowedWritesNothing) {
    auto& field = fieldWith("", false);
    // All three ways to save must refuse the empty text. The missing store entry shows that not
    // even an empty dictionary was written.
    EXPECT_FALSE(field.SaveEntry());
    field.Save();
    field.OnCardDestroy();
    EXPECT_FALSE(Dict::ContainsKey("player"));
    EXPECT_FALSE(SecureKeystash::HasKey(Dict::jsonKey));
}

TEST_F(DictionaryInputFieldTest, AnAllowedEmptyTextIsWritten) {
    auto& field = fieldWith("", true);
    EXPECT_TRUE(field.SaveEntry());
    EXPECT_TRUE(Dict::ContainsKey("player"));
    EXPECT_EQ(storedText(), R"({"pairs":[{"Key":"player","Value":""}]})");
}

TEST_F(DictionaryInputFieldTest, WithoutAnInputFieldNothingIsWritten) {
    SceneObject& object = world.createObject("Bare");
    auto& field = object.AddComponent<GameDictionary_InputField>();
    // Empty text is allowed here, so the missing input field is the only possible reason for the
    // refusal.
    field.allowEmptyString = true;
    world.frame(0.02f);
    EXPECT_FALSE(field.SaveEntry());
    EXPECT_FALSE(SecureKeystash::HasKey(Dict::jsonKey));
    // One warning covers both the start and the save attempt.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].text,
              "Corvel warning (GameDictionary_InputField): 'Bare' has no InputField; nothing is "
              "written to the dictionary.");
}

}  // namespace
}  // namespace corvel
