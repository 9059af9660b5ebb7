// The story records keep their stored text in pieces and change it in place; what reaches the
// store must stay byte for byte what writing the whole record gives (existing stores rely on
// it). Each case drives a record through its operations with awkward content and compares the
// stored text with the record writer's text of the record after every step.

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/describe.hpp>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "corvel/content/Registry.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/JsonText.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/GameDictionary.hpp"
#include "corvel/story/GameLogger.hpp"
#include "corvel/story/Inventory.hpp"
#include "corvel/story/QuestDefinition.hpp"
#include "corvel/story/Quests.hpp"
#include "corvel/story/Timeline.hpp"
#include "corvel/text/TranslationManager.hpp"

namespace corvel {
namespace {

using namespace std::string_literals;
using Int = std::numeric_limits<std::int32_t>;

// Texts that exercise every escape, multi-byte and astral characters, a NUL, and JSON-looking
// and dictionary-looking text.
const std::vector<std::string> kTexts = {
    "plain",
    "",
    "quote \" backslash \\ slash /",
    "controls \b\f\n\r\t \x01\x1f end",
    "delete \x7f stays",
    "unicode \xC3\xA9 \xC3\x9F \xE4\xB8\xAD \xF0\x9F\x98\x80",
    "nul \0 inside"s,
    "{\"json\":[1,-2.5e3,null]}",
    "{Key,Value}",
    "\xE2\x80\xA8 line separator",
};

// The expected text comes from Json::dump() and not from literals, so the append functions are
// held to whatever the record writer produces. A change in the writer's escaping shows up here
// before it shows up in a stored record.
TEST(JsonText, WritesWhatTheRecordWriterWrites) {
    for (const std::string& text : kTexts) {
        std::string out;
        appendJsonString(out, text);
        EXPECT_EQ(out, Json(text).dump()) << shownText(text);
    }
    // The braces spell out std::int64_t because a braced list needs one common element type. The
    // smallest 64-bit value is the hard one: its magnitude has no positive counterpart, so
    // printing it by negating first would overflow.
    for (const std::int64_t number :
         {std::int64_t{0}, std::int64_t{-1}, std::int64_t{7}, std::int64_t{Int::min()},
          std::int64_t{Int::max()}, std::numeric_limits<std::int64_t>::min()}) {
        std::string out;
        appendJsonInt(out, number);
        EXPECT_EQ(out, Json(number).dump());
    }
    // One string takes all the calls and is never cleared, so the result also proves that each
    // function appends and leaves earlier text alone. A null name has to come out as a bare null,
    // without quotes.
    std::string flags;
    appendJsonBool(flags, true);
    appendJsonBool(flags, false);
    appendJsonName(flags, nullptr);
    EXPECT_EQ(flags, "truefalsenull");
}

// The three inputs are a three-byte character missing its last byte, an encoded surrogate, which
// UTF-8 forbids, and a byte that never occurs in UTF-8.
TEST(JsonText, TextThatIsNotUtf8IsWrittenAsValidJsonWithReplacements) {
    // The record writer throws on such text, which would stop the game at a save.
    for (const std::string& bad : {"cut \xE4\xB8"s, "lone \xED\xA0\x80 surrogate"s, "\xFF"s}) {
        std::string out;
        appendJsonString(out, bad);
        // Passing false turns exceptions off: text that does not parse gives a discarded value,
        // for which is_string() is false, so the assertion reports it with the text shown.
        const Json read = Json::parse(out, nullptr, false);
        ASSERT_TRUE(read.is_string()) << shownText(out);
        // These three bytes are U+FFFD, the replacement character, in UTF-8.
        EXPECT_NE(read.get<std::string>().find("\xEF\xBF\xBD"), std::string::npos);
    }
}

// A world on an empty store whose every step can be compared.
class StoredRecordTextTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each case, so every case gets its own world, with the
    // translation component in place before the test body adds anything.
    StoredRecordTextTest() { world.createObject("Translation").AddComponent<TranslationManager>(); }

    // Creates an asset through the registry by class name, names it after the key and gives
    // ownership to the world's resources; the caller only borrows the returned reference.
    // Definition and className must mean the same type, because the final static_cast is not
    // checked.
    template <class Definition>
    Definition& define(const char* className, const std::string& key) {
        const ObjectType* type = builtinRegistry().find(className);
        EXPECT_NE(type, nullptr);
        std::unique_ptr<Asset> asset(dynamic_cast<Asset*>(type->create().release()));
        asset->name = key;
        return static_cast<Definition&>(world.resources().addAsset(std::move(asset), *type));
    }

    World world;
};

TEST_F(StoredRecordTextTest, Inventory) {
    std::vector<InventoryItem*> items;
    for (const std::string& text : kTexts)
        if (!text.empty()) items.push_back(&define<InventoryItem>("InventoryItem", text));
    // An entry whose key has left the catalog is kept with a null definition.
    SecureKeystash::SetString(Inventory::jsonKey,
                              R"({"items":[{"itemKey":"gone \"old\"","item":"gone","amount":3,)"
                              R"("loadedFromCatalog":true}]})");
    // The catalog and the stored text are both filled before the component exists, so they are
    // there whenever it loads.
    auto& inventory = world.createObject("Inventory").AddComponent<Inventory>();
    // Compares the store with a fresh serialisation of the live record, not with fixed amounts.
    // EXPECT lets the later steps run after a mismatch, and the step name tells which operation
    // caused it.
    const auto expectSame = [&](const char* step) {
        EXPECT_EQ(SecureKeystash::GetString(Inventory::jsonKey), toJsonText(inventory.inventory))
            << step;
    };
    // The widest limit keeps the cap out of the way, so the extreme amounts below can be tried.
    for (InventoryItem* item : items) item->maxItems = Int::max();
    const std::vector<int> amounts = {5, Int::max(), 1, -1, Int::min(), 0, 12};
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Nine items share seven amounts, so the list wraps: items[7] gets 5 again and items[8]
        // gets Int::max().
        inventory.AddItemAmount(items[i], amounts[i % amounts.size()]);
        expectSame("add");
    }
    // The loop already gave items[1] Int::max(), so one more would overflow a 32-bit integer.
    inventory.AddItemAmount(items[1], 1);  // saturates at the end of the range
    expectSame("saturate");
    // This item holds 1 from the loop; adding 10 would make 11, well above the new limit of 3.
    items[2]->maxItems = 3;
    inventory.AddItemAmount(items[2], 10);  // capped
    expectSame("cap");
    inventory.SetItemAmount(items[0], -4);  // removed from the middle of the list
    expectSame("remove");
    // The loop added 0 of this item, so this covers consuming at the bottom of the range.
    inventory.ConsumeItem(items[5]);
    expectSame("consume");
    inventory.AddItemAmount(items[0], 2);  // appended again
    // Running a frame checks that per-frame work leaves the stored text matching the record.
    world.frame(0.02f);
    expectSame("next frame");
    inventory.DeleteInventory();
    expectSame("delete");
    // Adding to an emptied list shows whether any text kept from before the delete leaks into the
    // new record.
    inventory.AddItemAmount(items[3], 8);
    expectSame("after delete");
}

TEST_F(StoredRecordTextTest, GameDictionary) {
    // The dictionary is used through static calls, so the test keeps its own copy to compare with.
    // std::map orders keys bytewise, which makes the stored order part of the check.
    std::map<std::string, std::string> expected;
    const auto expectSame = [&](const char* step) {
        GameDictionary::C_KeyValueArray pairs;
        EXPECT_EQ(SecureKeystash::GetString(GameDictionary::jsonKey),
                  toJsonText(pairs.ToKeyValuePairs(expected)))
            << step;
    };
    // Keys arrive out of order, so entries go in before, between and after others.
    for (std::size_t i = kTexts.size(); i-- > 0;) {
        const std::string& key = kTexts[i];
        // The shift by three pairs each key with a different text and covers both empty cases: key
        // 8 gets the empty value, and the empty key gets kTexts[4].
        const std::string& value = kTexts[(i + 3) % kTexts.size()];
        GameDictionary::SetEntry(key, value);
        expected[key] = value;
        expectSame("set");
    }
    // The key exists already and its 24-character value gives way to one of 16, so everything
    // stored after it has to move.
    GameDictionary::SetEntry(kTexts[4], "replaced \"value\"");
    expected[kTexts[4]] = "replaced \"value\"";
    expectSame("replace");
    GameDictionary::StaticClear();
    expected.clear();
    expectSame("clear");
    // "b" goes in first, so "a" must be placed in front of it in a dictionary that was just
    // cleared.
    GameDictionary::SetEntry("b", "2");
    GameDictionary::SetEntry("a", "1");
    expected = {{"a", "1"}, {"b", "2"}};
    expectSame("after clear");
}

TEST_F(StoredRecordTextTest, Timeline) {
    auto& timeline = world.createObject("Timeline").AddComponent<Timeline>();
    HistoryEvent& known = define<HistoryEvent>("HistoryEvent", "war \"of\" \xE4\xB8\xAD");
    const auto expectSame = [&](const char* step) {
        EXPECT_EQ(SecureKeystash::GetString(Timeline::jsonKey), toJsonText(timeline.history))
            << step;
    };
    const std::vector<std::int32_t> years = {0, 1, -3, Int::max(), Int::min(), 42};
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        // The two conditions below run at different rhythms, so the first four entries cover every
        // mix: event and catalog flag both set, neither, event only, flag only.
        Timeline::C_TimelineData entry;
        entry.year = years[i % years.size()];
        entry.addText = kTexts[i];
        entry.timelineKey = kTexts[(i + 1) % kTexts.size()];
        if (i % 2 == 0) entry.historyEvent = &known;
        entry.loadedFromCatalog = i % 3 == 0;
        timeline.history.events.push_back(entry);
        // These two fields lie outside the event list and change at every step, often in length:
        // the end year goes from -3 to Int::max() between the first two saves. Text kept for the
        // list must not carry old values of them along.
        timeline.history.timelineEnd = years[(i + 2) % years.size()];
        // The cast comes before the minus because i is unsigned and negating it directly would
        // wrap.
        timeline.history.startYearOffset = -static_cast<std::int32_t>(i);
        timeline.save();
        expectSame("event");
    }
    timeline.CreateNewFollowingHistory();
    expectSame("following history");
    timeline.history.events.push_back({});
    timeline.save();
    expectSame("after reset");
}

TEST_F(StoredRecordTextTest, GameLogger) {
    auto& logger = world.createObject("Log").AddComponent<GameLogger>();
    world.frame(0.02f);  // the logger loads when it starts
    PrefsStore& store = world.store();
    // Both keys are checked after each step, since a line may change either log and must not leave
    // the other one stale.
    const auto expectSame = [&](const char* step) {
        EXPECT_EQ(store.GetString(GameLogger::logKey), toJsonText(logger.logs)) << step;
        EXPECT_EQ(store.GetString(GameLogger::splitLogKey), toJsonText(logger.splitLogs)) << step;
    };
    const std::vector<std::int32_t> targets = {-1, 3, 0, 1, 3, GameLogger::subLogLimit, -1};
    for (std::size_t i = 0; i < kTexts.size(); ++i) {
        // Empty text is replaced by "x", so no empty line is ever logged here. The targets wrap
        // after seven, mixing -1, repeated sub logs and the limit value itself.
        logger.addGameLog(kTexts[i].empty() ? "x" : kTexts[i], targets[i % targets.size()]);
        expectSame("line");
    }
    logger.lockOutput(true);
    // An explicit save while output is locked must still leave both texts equal to the logs in
    // memory.
    logger.saveGameLogs();
    expectSame("locked");
    logger.lockOutput(false);
    logger.addGameLog("after the lock", 2);
    expectSame("unlocked");
    logger.clearGameLog();
    expectSame("cleared");
    logger.addGameLog("first again", -1);
    logger.addGameLog("sub again", 1);
    expectSame("after clear");
}

// The stored form of the quest book as a whole rewrite writes it: the active list as copies.
struct WholeQuestBook {
    std::int32_t nrOfQuests = 0;
    std::int32_t nrOfActiveQuests = 0;
    std::int32_t nrOfFinishedQuests = 0;
    std::vector<Quests::C_QuestState> quests;
    // Full states, unlike the live book, whose list of the same name holds positions in quests.
    std::vector<Quests::C_QuestState> activeQuests;
};
// Code that walks the description sees only the members listed here, so a new field has to be
// added to this list as well.
BOOST_DESCRIBE_STRUCT(WholeQuestBook, (),
                      (nrOfQuests, nrOfActiveQuests, nrOfFinishedQuests, quests, activeQuests))

std::string wholeText(const Quests::C_Quests& book) {
    // The values follow the declaration order of the struct; moving a member there means moving it
    // here. The active list starts empty and is filled below.
    WholeQuestBook whole{
        book.nrOfQuests, book.nrOfActiveQuests, book.nrOfFinishedQuests, book.quests, {}};
    // Copies keep the order of the active list: positions 2, 0 give quests[2] followed by
    // quests[0]. Each position must be a valid index, as the access is unchecked.
    for (std::size_t position : book.activeQuests)
        whole.activeQuests.push_back(book.quests[position]);
    return toJsonText(whole);
}

TEST_F(StoredRecordTextTest, Quests) {
    using Active = Quests::E_QuestActiveState;
    for (const std::string& text : kTexts)
        if (!text.empty()) {
            auto& quest = define<QuestDefinition>("QuestDefinition", text);
            // The byte length decides the type, so both kinds occur: "plain" has 5 bytes and is
            // repeatable, the text with the NUL has 12 and is onlyOnce.
            quest.questRepeatType = text.size() % 2 ? QuestDefinition::E_QuestRepeatType::repeatable
                                                    : QuestDefinition::E_QuestRepeatType::onlyOnce;
        }
    // The stored book leaves out the counts and the active list, and its one key matches no
    // definition, so loading has to cope with both before the first comparison.
    SecureKeystash::SetString(Quests::jsonKey,
                              R"({"quests":[{"questKey":"left \\ the catalog","activeState":2}]})");
    auto& book = world.createObject("Quests").AddComponent<Quests>();
    // Nine quests are defined, so the limit of four is what stops the filling.
    book.maxNrOfActiveQuests = 4;
    const auto expectSame = [&](const char* step) {
        EXPECT_EQ(SecureKeystash::GetString(Quests::jsonKey), wholeText(book.questBook)) << step;
        // The counts are kept as states change; they must agree with counting them.
        const auto& states = book.questBook.quests;
        EXPECT_EQ(book.GetNrOfFinishedQuests(),
                  std::count_if(states.begin(), states.end(),
                                [](const auto& s) { return s.activeState == Active::finished; }))
            << step;
        EXPECT_EQ(book.GetNrOfAvailableQuests(),
                  std::count_if(states.begin(), states.end(),
                                [](const auto& s) { return s.loadedFromCatalog; }))
            << step;
    };
    expectSame("load");
    book.FillActiveQuests();
    expectSame("fill");
    const std::vector<const Quests::C_QuestState*> active = book.activeQuestStates();
    // ASSERT ends the case here if the count is off, because active[1] is read next.
    ASSERT_EQ(active.size(), 4u);
    // The second of four is finished, so an entry leaves from between others instead of from an
    // end.
    book.fullfill_quest_if_active(active[1]->quest.get());
    expectSame("finish one");
    book.AbortActiveQuests();
    expectSame("abort");
    // Filling again after the abort gives the next call active quests to finish; the text is
    // compared only after both steps.
    book.FillActiveQuests();
    book.FullfillActiveQuests();
    expectSame("finish all");
    book.ResetQuestbook();
    expectSame("reset");
    book.DeleteQuestbook();
    expectSame("delete");
}

}  // namespace
}  // namespace corvel
