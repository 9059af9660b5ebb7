#include "corvel/story/StoredText.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "WriteLock.hpp"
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

// Entries and heads changed where they stand, to the same length, longer or shorter, several in
// one frame, next to entries that are inserted or erased, with texts whose ends are not ASCII
// or become empty, under keys that turn ASCII into surrogates: the store reads the whole text
// scrambled and its checksum, also when it is read only after several hand-overs.
TEST(StoredText, EntriesAndHeadsOverwrittenInPlaceAreStoredAsTheWholeText) {
    for (const std::int32_t key : {23485, 0xD800, 0xDC00 ^ 'a', 0xDC00 ^ ',', 0x0041}) {
        SCOPED_TRACE(key);
        SecureKeystash::configure({key, "_cks"});
        World world;
        const auto record = StoredText::scrambled("record");
        record->head = "{\"n\":7,\"entries\":[";
        record->tail = "]}";
        const auto entry = [](int i) { return "{\"n\":" + std::to_string(i) + "}"; };
        auto& e = record->entries;
        const std::vector<std::function<void()>> changes = {
            [&] {
                for (int i = 0; i < 200; ++i) e.push_back(entry(i));
            },
            [&] { e[100] = entry(900); },  // the same length
            [&] { e[100] = entry(90000); },
            [&] { e[100] = entry(1); },
            [&] { e[0] = entry(-1); },
            [&] { e.back() = entry(-2000); },
            [&] {
                e[150] = entry(150150);
                e[20] = entry(2);
                e[180] = entry(18);
            },
            [&] { record->head = "{\"n\":8,\"entries\":["; },
            [&] { record->head = "{\"n\":10000,\"entries\":["; },
            [&] {
                record->head = "{\"n\":9,\"entries\":[";
                e[0] = entry(0);
            },
            [&] {
                e[50] = entry(5050);
                e.insert(e.begin() + 30, entry(-30));
                e[10] = entry(1010);
            },
            [&] {
                e[60] = entry(6);
                e.erase(e.begin() + 70);
            },
            [&] { e[40] = "\xC3\xA9" + entry(40) + "\xC3\xA9"; },
            [&] { e[40] = entry(40); },
            [&] { e[41] = ""; },
            [&] {
                e[41] = entry(41);
                e[42] = "";
            },
            [&] { e[42] = "\xF0\x9F\x8E\xB2"; },
            [&] { e[42] = "a"; },
            [&] { record->tail = "],\"more\":\"\xE2\x82\xAC\"}"; },
        };
        for (std::size_t step = 0; step < changes.size(); ++step) {
            SCOPED_TRACE(step);
            changes[step]();
            record->queue();
            world.store().endFrame();
            if (step % 3 != 1) expectStoredAsWhole(world, *record, "record");
        }
        EXPECT_EQ(SecureKeystash::GetString("record"), record->text());
    }
    // An empty last entry and no tail leave the head's last character at the end of the text;
    // under this key it becomes a high surrogate, which the entry's first letter, written in
    // place, would pair with.
    SecureKeystash::configure({0xDC00 ^ 'a', "_cks"});
    World world;
    const auto record = StoredText::scrambled("record");
    record->head = "[\"\xD0\x96";  // ends in U+0416
    const std::vector<std::function<void()>> changes = {
        [&] { record->entries.push_back(""); },
        [&] { record->entries[0] = "a\"]"; },
    };
    handOverAfterEach(world, *record, changes);
    SecureKeystash::configure({});
}

// The checksum is derived from the stored text when read; the value or the checksum set or
// deleted directly between hand-overs reads as the store was left then, and the next hand-over
// stores the record whole again.
TEST(StoredText, AValueOrChecksumChangedDirectlyBetweenHandOversReadsAsLeft) {
    World world;
    PrefsStore& store = world.store();
    const auto record = StoredText::scrambled("record");
    record->head = "{\"entries\":[";
    record->tail = "]}";
    for (int i = 0; i < 40; ++i) record->entries.push_back("{\"n\":" + std::to_string(i) + "}");
    const std::string valueKey = md5Hex("record");
    const std::string checksumKey = md5Hex("record_cks");
    struct Case {
        const char* name;
        std::function<void()> change;
        bool checksumLeft;  // the checksum of the text handed over is still stored
        bool valueLeft;     // the value handed over is still stored
    };
    const std::vector<Case> cases = {
        {"the value set", [&] { store.SetString(valueKey, "{}"); }, true, false},
        {"the value deleted", [&] { store.DeleteKey(valueKey); }, true, false},
        {"the checksum set", [&] { store.SetString(checksumKey, "forged"); }, false, true},
        {"the checksum set as an int", [&] { store.SetInt(checksumKey, 1); }, false, true},
        {"the checksum deleted", [&] { store.DeleteKey(checksumKey); }, false, true},
        {"everything deleted", [&] { store.DeleteAll(); }, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record->entries[7] = "{\"case\":\"" + std::string(c.name) + "\"}";
        record->queue();
        store.endFrame();
        const std::string handed = SecureKeystash::xorEncryptDecrypt(record->text());
        c.change();
        const std::string* stored = store.findString(valueKey);
        const std::string* checksum = store.findString(checksumKey);
        EXPECT_EQ(stored && *stored == handed, c.valueLeft);
        EXPECT_EQ(checksum && *checksum == SecureKeystash::xorEncryptDecrypt(md5Hex(handed)),
                  c.checksumLeft);
        if (!c.valueLeft || !c.checksumLeft) {
            const auto& log = currentLog().capture();
            const std::size_t logged = log.size();
            EXPECT_NE(SecureKeystash::GetString("record"), record->text());
            // A missing value reads as missing, a mismatch with a warning.
            EXPECT_EQ(log.size(), logged + (store.HasKey(valueKey) ? 1 : 0));
        }
        record->entries[8] = "{\"after\":\"" + std::string(c.name) + "\"}";
        record->queue();
        store.endFrame();
        expectStoredAsWhole(world, *record, "record");
    }
}

// A store file: the writer takes the checksum from the text of the frame it commits, also of
// frames merged while the file is locked, so reopened, the record reads back whole and checked.
TEST(StoredText, AScrambledRecordReadsBackFromTheFileAfterFramesMergedWhileItWasLocked) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("corvel-stored-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.db";
    const auto record = StoredText::scrambled("record");
    record->head = "{\"n\":1,\"entries\":[";
    record->tail = "]}";
    const auto openWorld = [&] {
        WorldOptions options;
        options.store = std::make_shared<PrefsStore>(openSqliteBackend(file));
        return std::make_unique<World>(std::move(options));
    };
    {
        auto world = openWorld();
        PrefsStore& store = world->store();
        for (int i = 0; i < 300; ++i)
            record->entries.push_back("{\"n\":" + std::to_string(i) + "}");
        record->queue();
        store.endFrame();
        ASSERT_TRUE(store.flush());
        testsupport::WriteLock lock(file);
        const std::vector<std::function<void()>> frames = {
            [&] { record->entries[10] = "{\"n\":-10}"; },
            [&] { record->head = "{\"n\":22,\"entries\":["; },
            [&] { store.SetString(md5Hex("record_cks"), "forged"); },
            [&] { record->entries[20] = "{\"n\":\"caf\xC3\xA9\"}"; },
            [&] { record->entries.push_back("{\"n\":\"last\"}"); },
        };
        for (const auto& frame : frames) {
            frame();
            record->queue();
            store.endFrame();
        }
        EXPECT_FALSE(store.flush()) << "locked";
        lock.release();
        ASSERT_TRUE(store.flush(std::chrono::seconds(5)));
        expectStoredAsWhole(*world, *record, "record");
    }
    {
        auto world = openWorld();
        expectStoredAsWhole(*world, *record, "record");
        EXPECT_EQ(SecureKeystash::GetString("record"), record->text());
    }
    fs::remove_all(dir);
}

// Records changed at random in place over many frames on a store file: entries changed, grown,
// inserted and erased, heads and tails changed, the keys set, deleted or wiped by others now and
// then, and the file locked for a stretch, so frames merge and commits fail and are tried again.
// The store hands on only the bytes changed; reopened, the file holds what the store held.
TEST(StoredText, RecordsChangedInPlaceOverManyFramesReachTheFileAsTheStoreHeldThem) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("corvel-stored-edits-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const fs::path file = dir / "prefs.db";
    const auto openWorld = [&] {
        WorldOptions options;
        options.store = std::make_shared<PrefsStore>(openSqliteBackend(file));
        return std::make_unique<World>(std::move(options));
    };
    std::mt19937 rng(18);
    const auto anyText = [&](int frame) {
        std::string text = "{\"f\":" + std::to_string(frame) + ",\"r\":" + std::to_string(rng());
        // Non-ASCII at an end now and then: such a seam makes the whole text go again.
        if (rng() % 6 == 0) text += ",\"s\":\"caf\xC3\xA9\"";
        text += '}';
        if (rng() % 12 == 0) text = "\xE2\x82\xAC" + text;
        return text;
    };
    const auto scrambled = StoredText::scrambled("record");
    const auto plain = StoredText::plain("plain");
    const std::vector<std::shared_ptr<StoredText>> records = {scrambled, plain};
    for (const auto& record : records) {
        record->head = "{\"entries\":[";
        record->tail = "]}";
        for (int i = 0; i < 150; ++i) record->entries.push_back(anyText(-1));
    }
    std::unordered_map<std::string, PrefValue> held;
    {
        auto world = openWorld();
        PrefsStore& store = world->store();
        std::optional<testsupport::WriteLock> lock;
        for (int frame = 0; frame < 400; ++frame) {
            // Taken between commits: the writer holds the lock while it commits.
            if (frame == 150) {
                ASSERT_TRUE(store.flush(std::chrono::seconds(5)));
                lock.emplace(file);
            }
            // Locked: the writer fails, and tries again while this waits.
            if (frame == 200) {
                EXPECT_FALSE(store.flush(std::chrono::milliseconds(150)));
            }
            if (frame == 250) lock.reset();
            for (const auto& record : records) {
                StoredText::Entries& entries = record->entries;
                for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n) {
                    const std::size_t at = entries.empty() ? 0 : rng() % entries.size();
                    switch (rng() % 16) {
                        case 0:
                        case 1:
                        case 2:
                            if (!entries.empty()) entries[at] = anyText(frame);
                            break;
                        case 3:
                        case 4:
                            if (!entries.empty()) entries[at] += " ";
                            break;
                        case 5:
                        case 6:
                            entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(at),
                                           anyText(frame));
                            break;
                        case 7:
                            if (!entries.empty())
                                entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
                            break;
                        case 8:
                        case 9:
                            entries.push_back(anyText(frame));
                            break;
                        case 10:
                            record->head = "{\"f\":" + std::to_string(frame) + ",\"entries\":[";
                            break;
                        case 11:
                            record->tail = "],\"t\":" + std::to_string(rng() % 1000) + "}";
                            break;
                        case 12:
                            if (rng() % 8 == 0) store.SetString(md5Hex("record"), "{}");
                            break;
                        case 13:
                            if (rng() % 8 == 0) store.DeleteKey("plain");
                            break;
                        case 14:
                            if (rng() % 20 == 0) store.DeleteAll();
                            break;
                        default:
                            if (entries.size() > 200) entries.resize(100);
                    }
                }
                record->queue();
            }
            store.endFrame();
        }
        // A key deleted or wiped after its record was queued comes back with the next frame.
        for (const auto& record : records) record->queue();
        ASSERT_TRUE(store.flush(std::chrono::seconds(5)));
        expectStoredAsWhole(*world, *scrambled, "record");
        EXPECT_EQ(store.GetString("plain"), plain->text());
        held = store.entries();
    }
    auto world = openWorld();
    EXPECT_EQ(world->store().entries(), held);
    EXPECT_EQ(SecureKeystash::GetString("record"), scrambled->text());
    EXPECT_EQ(world->store().GetString("plain"), plain->text());
    fs::remove_all(dir);
}

// Where the store lets an owned string lag, changes of length wait in it and are made when the
// string is read: read at random moments, over more frames than a string may lag, with keys
// that turn ASCII into surrogates and entries with non-ASCII ends, the record reads as the whole
// text scrambled afresh, in memory and, reopened, from the file the edits went to.
TEST(StoredText, ChangesOfLengthLeftToTheStoreReadAsTheWholeTextWheneverItIsRead) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("corvel-lagging-" + std::to_string(getpid()));
    const std::vector<std::int32_t> keys = {23485, 0xD800, 0xDC00 ^ 'a'};
    for (const std::int32_t key : keys) {
        for (const bool onFile : {false, true}) {
            SCOPED_TRACE(testing::Message() << key << (onFile ? " file" : " memory"));
            SecureKeystash::configure({key, "_cks"});
            fs::remove_all(dir);
            fs::create_directories(dir);
            const auto openWorld = [&] {
                WorldOptions options;
                if (onFile)
                    options.store =
                        std::make_shared<PrefsStore>(openSqliteBackend(dir / "prefs.db"));
                return std::make_unique<World>(std::move(options));
            };
            std::mt19937 rng(key);
            const auto anyText = [&] {
                std::string text = "{\"r\":" + std::to_string(rng() % (1u << (rng() % 24))) + "}";
                if (rng() % 40 == 0) text += "\xC3\xA9";
                return text;
            };
            const auto record = StoredText::scrambled("record");
            record->head = "{\"n\":0,\"entries\":[";
            record->tail = "]}";
            for (int i = 0; i < 40; ++i) record->entries.push_back(anyText());
            {
                auto world = openWorld();
                for (int frame = 0; frame < 700; ++frame) {
                    for (int n = 1 + static_cast<int>(rng() % 3); n > 0; --n)
                        record->entries[rng() % record->entries.size()] = anyText();
                    if (rng() % 30 == 0)
                        record->head = "{\"n\":" + std::to_string(rng() % 5000) + ",\"entries\":[";
                    record->queue();
                    world->store().endFrame();
                    if (rng() % 25 == 0) expectStoredAsWhole(*world, *record, "record");
                }
                expectStoredAsWhole(*world, *record, "record");
                ASSERT_TRUE(world->store().flush(std::chrono::seconds(5)));
            }
            if (onFile) {
                auto world = openWorld();
                expectStoredAsWhole(*world, *record, "record");
            }
        }
    }
    fs::remove_all(dir);
    SecureKeystash::configure({});
}

}  // namespace
}  // namespace corvel
