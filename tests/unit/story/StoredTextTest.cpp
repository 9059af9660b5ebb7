#include "corvel/story/StoredText.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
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

}  // namespace
}  // namespace corvel
