#include "corvel/story/StoredText.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/Md5.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

// A record handed over again and again, changed at its end, in its middle and at its start,
// must be stored exactly as the whole text scrambled and hashed afresh: whatever part is carried
// over from the last hand-over. Entries hold non-ASCII text, and the keys include ones that turn
// ASCII into surrogates, which pair across the joins.
TEST(StoredText, AScrambledRecordChangedAnywhereIsStoredAsTheWholeTextScrambledAfresh) {
    const std::vector<std::int32_t> keys = {23485, 0xD800, 0xDC00 ^ 'a', 0x0041};
    for (const std::int32_t key : keys) {
        SCOPED_TRACE(key);
        SecureKeystash::configure({key, "_cks"});
        World world;
        const auto record = StoredText::scrambled("record");
        record->head = "{\"entries\":[";
        record->tail = "]}";
        const auto entry = [](int i) {
            return "{\"name\":\"caf\xC3\xA9 " + std::to_string(i) +
                   " \xF0\x9F\x8E\xB2\",\"n\":" + std::to_string(i * 7) + "}";
        };
        const std::vector<std::function<void()>> changes = {
            [&] {
                for (int i = 0; i < 600; ++i) record->entries.push_back(entry(i));
            },
            [&] { record->entries.push_back(entry(600)); },
            [&] { record->entries[300] = entry(9999); },
            [&] { record->entries.erase(record->entries.begin() + 2); },
            [&] { record->entries.back() += " "; },
            [&] { record->tail = "],\"more\":\"\xE2\x82\xAC\"}"; },
            [&] { record->head = "{\"entries\" :["; },
            [&] { record->entries.resize(5); },
            [&] { record->entries.clear(); },
        };
        for (std::size_t step = 0; step < changes.size(); ++step) {
            SCOPED_TRACE(step);
            changes[step]();
            record->queue();
            const std::string* stored = world.store().findString(md5Hex("record"));
            const std::string* checksum = world.store().findString(md5Hex("record_cks"));
            ASSERT_TRUE(stored && checksum);
            const std::string expected = SecureKeystash::xorEncryptDecrypt(record->text());
            EXPECT_EQ(*stored, expected);
            EXPECT_EQ(*checksum, SecureKeystash::xorEncryptDecrypt(md5Hex(expected)));
            EXPECT_EQ(SecureKeystash::GetString("record"), record->text());
        }
    }
    SecureKeystash::configure({});
}

// What the store holds for a scrambled record, and the whole text scrambled and hashed afresh.
void expectStoredAsWhole(World& world, const StoredText& record, std::string_view key) {
    const std::string* stored = world.store().findString(md5Hex(key));
    const std::string* checksum = world.store().findString(md5Hex(std::string(key) + "_cks"));
    ASSERT_TRUE(stored && checksum);
    const std::string expected = SecureKeystash::xorEncryptDecrypt(record.text());
    EXPECT_EQ(*stored, expected);
    EXPECT_EQ(*checksum, SecureKeystash::xorEncryptDecrypt(md5Hex(expected)));
}

// Each change in turn, each handed over in a frame of its own and compared with the whole text.
void handOverAfterEach(World& world, StoredText& record,
                       const std::vector<std::function<void()>>& changes) {
    for (std::size_t step = 0; step < changes.size(); ++step) {
        SCOPED_TRACE(step);
        changes[step]();
        record.queue();
        world.store().endFrame();
        expectStoredAsWhole(world, record, "record");
    }
}

// The store's text is changed in place at each hand-over; a change of the key by anyone else
// (a direct set, a deletion, a wipe, another record under the same key) makes the next
// hand-over write the whole text again, not patch what is no longer its own.
TEST(StoredText, AKeyChangedByOthersBetweenHandOversIsWrittenWhole) {
    World world;
    PrefsStore& store = world.store();
    const auto record = StoredText::scrambled("record");
    const auto copy = StoredText::scrambled("record");
    for (const auto& text : {record, copy}) {
        text->head = "{\"entries\":[";
        text->tail = "]}";
    }
    const std::string valueKey = md5Hex("record");
    const std::vector<std::pair<const char*, std::function<void()>>> others = {
        {"set", [&] { store.SetString(valueKey, "{}"); }},
        {"set as int", [&] { store.SetInt(valueKey, 3); }},
        {"deleted", [&] { store.DeleteKey(valueKey); }},
        {"wiped", [&] { store.DeleteAll(); }},
        {"the other record",
         [&] {
             copy->entries.push_back("{\"copy\":true}");
             copy->queue();
             store.endFrame();
         }},
    };
    for (std::size_t i = 0; i < 40; ++i)
        record->entries.push_back("{\"n\":" + std::to_string(i) + "}");
    record->queue();
    store.endFrame();
    for (const auto& [name, change] : others) {
        SCOPED_TRACE(name);
        change();
        record->entries.push_back("{\"after\":\"" + std::string(name) + "\"}");
        record->queue();
        store.endFrame();
        expectStoredAsWhole(world, *record, "record");
        EXPECT_EQ(SecureKeystash::GetString("record"), record->text());
    }
}

// Pieces scrambled apart join as the whole text would only where no surrogate pair or character
// spans the join: under a key that turns ASCII into low surrogates, an entry ending in a letter
// that becomes a high surrogate pairs with the comma after it.
TEST(StoredText, JoinsThatSplitAPairOrACharacterAreStoredAsTheWholeTextScrambled) {
    SecureKeystash::configure({0xDC00 ^ 'a', "_cks"});
    World world;
    const auto record = StoredText::scrambled("record");
    record->head = "{\"names\":[";
    record->tail = "]}";
    const std::vector<std::function<void()>> changes = {
        [&] {
            for (int i = 0; i < 50; ++i)
                record->entries.push_back("\"n" + std::to_string(i) + "\"");
        },
        [&] { record->entries[20] = "\"\xD0\x96\"\xD0\x96"; },  // ends in U+0416
        [&] { record->entries.push_back("\"last\""); },
        [&] { record->entries[20] = "\"plain\""; },
        // A lead byte ending the head, then a continuation byte starting the first entry.
        [&] { record->head = "{\"names\":[\xC3"; },
        [&] { record->entries[0] = "\xA9\"n0\""; },
    };
    handOverAfterEach(world, *record, changes);
    SecureKeystash::configure({});
}

// An entry rewritten with the text it had (a state going back and forth within a frame) keeps
// its stored bytes, so the hand-over starts at the first entry that really differs; entries
// inserted or erased before it move everything after them.
TEST(StoredText, EntriesRewrittenWithTheirOldTextAreStoredAsTheWholeText) {
    World world;
    const auto record = StoredText::scrambled("record");
    record->head = "{\"entries\":[";
    record->tail = "]}";
    const auto entry = [](int i) { return "{\"n\":" + std::to_string(i) + "}"; };
    const auto same = [&](std::size_t i) { record->entries[i] = std::string(record->entries[i]); };
    const std::vector<std::function<void()>> changes = {
        [&] {
            for (int i = 0; i < 300; ++i) record->entries.push_back(entry(i));
        },
        [&] {
            same(100);
            record->entries[200] = entry(-200);
        },
        [&] { same(100); },
        [&] {
            same(150);
            record->entries.erase(record->entries.begin() + 120);
        },
        [&] {
            record->entries.insert(record->entries.begin() + 10, entry(-10));
            same(5);
            same(40);
        },
        [&] {
            same(3);
            record->entries[3] += " ";
            same(250);
        },
    };
    handOverAfterEach(world, *record, changes);
}

}  // namespace
}  // namespace corvel
