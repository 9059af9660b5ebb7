// Whatever the store holds, the demo starts and plays on: entries of the right key with
// text that is not JSON, JSON of another shape, or numbers at the ends of their range, in the
// plain store and in the scrambled one. Under the sanitizers any undefined step fails the run.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TempDir.hpp"
#include "corvel/content/Autoplay.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/PrefsStore.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

struct StoredCase {
    const char* key;
    bool scrambled;
    const char* text;
};

const StoredCase kCases[] = {
    {"drawCnt", false, "{\"cnt\":[{\"drawCnt\":\"a\"}]}"},
    {"drawCnt", false, "{\"cnt\":[{\"drawCnt\":[-5,2147483647]}]}"},
    {"blockCnt", false, "[]"},
    {"Cind", false, "{\"groupIndex\":-7,\"cardSubIndex\":1000000,\"validIndex\":true}"},
    {"followUpStack", false,
     "{\"followUpStack\":[{\"followUpCard\":{\"groupIndex\":99999,\"cardSubIndex\":-5,"
     "\"validIndex\":true},\"cardDelay\":-2147483648,\"waitingTime\":2147483647}]}"},
    {"gameLog", false, "{\"locked\":false,\"gameLogs\":[\"{value=mayor_money\",\"{dict}\"]}"},
    {"splitGameLog", false, "{\"subLogs\":[{\"gameLogs\":null}]}"},
    {"GameState", false, "\"x\""},
    {"Inventory", true, "{\"items\":[{\"itemKey\":5}]}"},
    {"Inventory", true,
     "{\"items\":[{\"itemKey\":\"ChainOfOffice\",\"amount\":2147483647},"
     "{\"itemKey\":\"ChainOfOffice\",\"amount\":3}]}"},
    {"Quests", true,
     "{\"quests\":[{\"questKey\":\"OpenTheHarbour\",\"activeState\":9},"
     "{\"questKey\":\"OpenTheHarbour\",\"activeState\":1}],\"activeQuests\":5}"},
    {"Timeline", true,
     "{\"events\":[{\"year\":-2147483648,\"timelineKey\":\"TookOffice\"}],"
     "\"timelineEnd\":2147483647,\"startYearOffset\":2147483647}"},
    {"GameDictionary", true, "{\"keyValueArray\":5}"},
    {"mayor_money", true, "nan"},
    {"mayor_year", true, "2147483648"},
};

void write(const std::filesystem::path& file, const StoredCase& c) {
    PrefsStore store(openSqliteBackend(file));
    if (!c.scrambled) {
        store.SetString(c.key, c.text);
        return;
    }
    // The scrambled store's own form: the scrambled text and its checksum under hashed keys.
    const std::string stored = SecureKeystash::xorEncryptDecrypt(c.text);
    store.SetString(SecureKeystash::GenerateMD5(c.key), stored);
    store.SetString(
        SecureKeystash::GenerateMD5(std::string(c.key) + SecureKeystash::settings().checksumSuffix),
        SecureKeystash::xorEncryptDecrypt(SecureKeystash::GenerateMD5(stored)));
}

TEST(StoredData, TheDemoStartsAndPlaysOnWhateverItsEntriesHold) {
    const GameFolder game =
        GameFolder::load(std::filesystem::path(CORVEL_TEST_DIR) / ".." / "games" / "demo");
    SecureKeystash::configure(game.info().store);
    testsupport::TempDir dir;
    int n = 0;
    for (const StoredCase& c : kCases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        const std::filesystem::path file = dir.path() / ("case" + std::to_string(n++) + ".sqlite");
        write(file, c);
        {
            // The entry reads back as written, so the game meets exactly this text.
            World check{WorldOptions{std::make_shared<PrefsStore>(openSqliteBackend(file)), 0, {}}};
            EXPECT_EQ(
                c.scrambled ? SecureKeystash::GetString(c.key) : check.store().GetString(c.key),
                c.text);
        }
        SessionOptions options;
        options.store = file.string();
        options.dt = 0.1f;
        options.output = [](const std::string&) {};
        GameSession session(game, options);
        Autoplay autoplay(session, 7);
        for (int answer = 0; answer < 20; ++answer) ASSERT_TRUE(autoplay.answerOne(1000));
        // And once more after a relaunch on what the game wrote back.
        session.restart();
        ASSERT_TRUE(autoplay.answerOne(1000));
    }
}

}  // namespace
}  // namespace corvel
