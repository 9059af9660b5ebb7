// Kills a process that plays the demo game at random moments and checks that the store file
// always holds a deck state that agrees with itself and with the deck, and that the game
// resumes from it. The player is tests/tools/autoplay_crash_child.cpp.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ChildProcess.hpp"
#include "TempDir.hpp"
#include "corvel/cards/CardStack.hpp"
#include "corvel/content/Autoplay.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/flow/GameStateManager.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/PrefsStore.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 100;
// How long a player plays on after it has advanced the deck once.
constexpr int kMinRunMicros = 2000;
constexpr int kMaxRunMicros = 30000;
// Every few rounds the game is resumed in this process and played on.
constexpr int kResumeEvery = 10;
constexpr int kAnswersAfterResume = 5;
constexpr int kMaxFramesPerAnswer = 1000;
constexpr std::size_t kLoadingAhead = 3;

const fs::path kDemo = fs::path(CORVEL_TEST_DIR) / ".." / "games" / "demo";

using Index = CardStack::cardIndex;

using testsupport::TempDir;

// A player of the demo: it loads the game at once, opens the store and plays once it is sent
// "go", and prints "playing" when it has advanced the deck and the store file holds that.
std::unique_ptr<testsupport::ChildProcess> startPlayer(const fs::path& file, std::uint64_t seed) {
    return std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{CORVEL_AUTOPLAY_CHILD, kDemo.string(), file.string(),
                                 std::to_string(seed)},
        true);
}

// PRAGMA integrity_check straight through SQLite, without the store.
std::vector<std::string> integrityCheck(const fs::path& file) {
    sqlite3* db = nullptr;
    std::vector<std::string> rows;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        rows.push_back(std::string("cannot open: ") + sqlite3_errmsg(db));
        sqlite3_close(db);
        return rows;
    }
    // Leaves the log for the next writer instead of folding it into the file.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) != SQLITE_OK) {
        rows.push_back(std::string("cannot check: ") + sqlite3_errmsg(db));
    } else {
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW)
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        if (rc != SQLITE_DONE) rows.push_back(std::string("check failed: ") + sqlite3_errstr(rc));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
}

// What the deck of the demo is: per position, the template's name and its redraw block.
struct Deck {
    struct Card {
        std::string name;
        std::int32_t redrawBlockCnt = 0;
    };
    std::vector<std::vector<Card>> groups;

    bool contains(const Index& i) const {
        return i.groupIndex >= 0 && static_cast<std::size_t>(i.groupIndex) < groups.size() &&
               i.cardSubIndex >= 0 &&
               static_cast<std::size_t>(i.cardSubIndex) < groups[i.groupIndex].size();
    }
    const Card& at(const Index& i) const { return groups[i.groupIndex][i.cardSubIndex]; }
};

SessionOptions quietOptions(const fs::path& store, std::uint64_t seed) {
    SessionOptions options;
    options.store = store.string();
    options.seed = seed;
    options.dt = 0.1f;
    options.dataDir = store.parent_path();
    options.output = [](const std::string&) {};
    return options;
}

Deck readDeck(const GameFolder& game, const fs::path& dataDir) {
    SessionOptions options = quietOptions(":memory:", 1);
    options.dataDir = dataDir;
    GameSession session(game, options);
    Deck deck;
    const CardStack* stack = CardStack::instance;
    if (!stack) return deck;
    for (const CardStack::cardCategory& group : stack->allCards) {
        auto& cards = deck.groups.emplace_back();
        for (TemplateRef card : group.groupCards) {
            const EventScript* script = card ? card.root->GetComponent<EventScript>() : nullptr;
            cards.push_back({card ? card.root->name : "", script ? script->redrawBlockCnt : 0});
        }
    }
    return deck;
}

// The deck's entries as stored; absent ones keep their defaults.
struct Stored {
    std::int32_t gameState = GameStateManager::idle;
    bool hasCind = false;
    Index cind;
    bool cindInDeck = false;
    CardStack::drawCnts draws;
    CardStack::blockCount blocks;
    CardStack::C_WrapFollowUpStack followUps;
    std::string drawsText;

    bool resumable() const { return gameState == GameStateManager::gameActive && cindInDeck; }
};

// Reads one JSON entry into its record; the text must be exactly what the deck writes for
// that record, so a torn or foreign value cannot pass as a partly read one.
template <class T>
bool readEntry(const PrefsStore& store, const char* key, T& out, std::string* text,
               ::testing::AssertionResult& failure, bool& ok) {
    if (!store.HasKey(key)) return false;
    const std::string* stored = store.findString(key);
    if (!stored) {
        ok = false;
        failure << "\n  \"" << key << "\" is not a string entry";
        return false;
    }
    if (text) *text = *stored;
    if (!fromJsonText(*stored, out) || toJsonText(out) != *stored) {
        ok = false;
        failure << "\n  \"" << key << "\" is not in the deck's form: " << *stored;
        return false;
    }
    return true;
}

// A count table must have the deck's shape and no negative count.
void checkTable(const char* key, const std::vector<CardStack::cardCount>& table, const Deck& deck,
                ::testing::AssertionResult& failure, bool& ok) {
    bool shaped = table.size() == deck.groups.size();
    for (std::size_t g = 0; shaped && g < table.size(); ++g)
        shaped = table[g].drawCnt.size() == deck.groups[g].size();
    if (!shaped) {
        ok = false;
        failure << "\n  \"" << key << "\" does not have the deck's shape";
        return;
    }
    for (const auto& group : table) {
        for (const std::int32_t count : group.drawCnt) {
            if (count < 0) {
                ok = false;
                failure << "\n  \"" << key << "\" holds the count " << count;
            }
        }
    }
}

bool allZero(const std::vector<CardStack::cardCount>& table) {
    for (const auto& group : table)
        for (const std::int32_t count : group.drawCnt)
            if (count != 0) return false;
    return true;
}

// Reads the deck's entries through the store and checks that they belong to one moment of
// one game: each in its form, the tables shaped like the deck, the card on show drawn, the
// queue inside the deck, and a game that ended reset as a whole.
::testing::AssertionResult readStored(const fs::path& file, const Deck& deck, Stored& s) {
    PrefsStore store(openSqliteBackend(file));
    auto failure = ::testing::AssertionFailure();
    bool ok = true;

    if (store.HasKey("GameState")) s.gameState = store.GetInt("GameState", -1);
    failure << "GameState " << s.gameState << ":";
    if (s.gameState != GameStateManager::idle && s.gameState != GameStateManager::gameActive &&
        s.gameState != GameStateManager::gameOver) {
        ok = false;
        failure << "\n  \"GameState\" is no state";
    }
    s.hasCind = readEntry(store, CardStack::cardIndexKey, s.cind, nullptr, failure, ok);
    const bool hasDraws =
        readEntry(store, CardStack::drawCntKey, s.draws, &s.drawsText, failure, ok);
    const bool hasBlocks = readEntry(store, CardStack::blockCntKey, s.blocks, nullptr, failure, ok);
    readEntry(store, CardStack::followUpStackKey, s.followUps, nullptr, failure, ok);
    if (!ok) return failure;

    if (hasDraws) checkTable(CardStack::drawCntKey, s.draws.cnt, deck, failure, ok);
    if (hasBlocks) {
        checkTable(CardStack::blockCntKey, s.blocks.cnt, deck, failure, ok);
        // A draw sets the block and takes one off it at once.
        for (std::size_t g = 0; ok && g < s.blocks.cnt.size(); ++g) {
            for (std::size_t c = 0; c < s.blocks.cnt[g].drawCnt.size(); ++c) {
                const std::int32_t block = s.blocks.cnt[g].drawCnt[c];
                const std::int32_t limit = deck.groups[g][c].redrawBlockCnt;
                if (block > 0 && block >= limit) {
                    ok = false;
                    failure << "\n  the block count of (" << g << ", " << c << ") is " << block
                            << ", its card blocks for " << limit;
                }
            }
        }
    }
    if (!ok) return failure;

    s.cindInDeck = s.hasCind && s.cind.validIndex && deck.contains(s.cind);
    // (-1, -1) is the deck's "no card on show".
    const bool noCard = s.cind.groupIndex == -1 && s.cind.cardSubIndex == -1;
    if (s.hasCind && s.cind.validIndex && !s.cindInDeck && !noCard) {
        ok = false;
        failure << "\n  \"Cind\" (" << s.cind.groupIndex << ", " << s.cind.cardSubIndex
                << ") is not in the deck";
    }
    if (s.gameState == GameStateManager::gameActive && s.cindInDeck &&
        (!hasDraws || s.draws.cnt[s.cind.groupIndex].drawCnt[s.cind.cardSubIndex] < 1)) {
        ok = false;
        failure << "\n  the card on show (" << s.cind.groupIndex << ", " << s.cind.cardSubIndex
                << ") was never drawn: " << s.drawsText;
    }
    for (const auto& element : s.followUps.followUpStack) {
        if (!deck.contains(element.followUpCard) || element.waitingTime < 0) {
            ok = false;
            failure << "\n  a queued card at (" << element.followUpCard.groupIndex << ", "
                    << element.followUpCard.cardSubIndex << ") waited " << element.waitingTime;
        }
    }
    if (s.gameState == GameStateManager::gameOver) {
        // The answer that ends a game queues its follow-up after the reset, so the queue may
        // hold what that answer queued, but nothing that waited before it.
        bool queueReset = true;
        for (const auto& element : s.followUps.followUpStack)
            queueReset = queueReset && element.waitingTime == 0;
        const bool reset =
            (!s.hasCind || noCard) && allZero(s.draws.cnt) && allZero(s.blocks.cnt) && queueReset;
        if (!reset) {
            ok = false;
            failure << "\n  the game ended but the deck was not reset";
        }
    }
    return ok ? ::testing::AssertionSuccess() : failure;
}

std::string indexText(const Index& i) {
    return "(" + std::to_string(i.groupIndex) + ", " + std::to_string(i.cardSubIndex) + ", " +
           (i.validIndex ? "valid" : "not valid") + ")";
}

// Starts the game on the file in this process: a stored running game must come back with
// the card it showed and no new draw, and the game must go on being playable.
::testing::AssertionResult resumeAndPlayOn(const GameFolder& game, const fs::path& file,
                                           const Deck& deck, const Stored& stored,
                                           std::uint64_t seed) {
    GameSession session(game, quietOptions(file, seed));
    session.frames(1);
    const CardStack* stack = CardStack::instance;
    if (!stack) return ::testing::AssertionFailure() << "the scene has no deck";
    if (stored.resumable()) {
        const Index& shown = stack->lastCardIndex;
        if (shown.groupIndex != stored.cind.groupIndex ||
            shown.cardSubIndex != stored.cind.cardSubIndex ||
            shown.validIndex != stored.cind.validIndex) {
            return ::testing::AssertionFailure() << "the deck resumed at " << indexText(shown)
                                                 << ", the store says " << indexText(stored.cind);
        }
        const SceneObject* card = stack->spawnedCard.get();
        const std::string& expected = deck.at(stored.cind).name;
        if (!card || card->name != expected) {
            return ::testing::AssertionFailure()
                   << "the card on show is " << (card ? '"' + card->name + '"' : "none")
                   << ", the store's position holds \"" << expected << '"';
        }
        if (toJsonText(stack->cardDrawCount) != stored.drawsText) {
            return ::testing::AssertionFailure()
                   << "resuming counted a draw: " << toJsonText(stack->cardDrawCount);
        }
    }
    Autoplay autoplay(session, seed);
    for (int i = 0; i < kAnswersAfterResume; ++i) {
        if (!autoplay.answerOne(kMaxFramesPerAnswer)) {
            return ::testing::AssertionFailure()
                   << "no card to answer after " << autoplay.answers() << " answers";
        }
    }
    return ::testing::AssertionSuccess();
}

std::int64_t drawTotal(const Stored& s) {
    std::int64_t total = 0;
    for (const auto& group : s.draws.cnt)
        for (const std::int32_t count : group.drawCnt) total += count;
    return total;
}

TEST(GameCrashTest, AKilledGameLeavesADeckStateItResumesFrom) {
    TempDir dir;
    const fs::path file = dir.path() / "prefs.sqlite";
    const GameFolder game = GameFolder::load(kDemo);
    const Deck deck = readDeck(game, dir.path());
    ASSERT_FALSE(deck.groups.empty()) << "the demo has no deck";

    std::mt19937_64 rng(0x9a3e);
    // Loading the game is most of a player's start-up; the next players load meanwhile.
    std::deque<std::unique_ptr<testsupport::ChildProcess>> loading;
    int nextResume = kResumeEvery - 1;
    int resumed = 0, advanced = 0, gameOvers = 0;
    std::string lastDraws;
    std::int64_t lastTotal = 0;

    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        while (loading.size() < kLoadingAhead) loading.push_back(startPlayer(file, rng()));
        {
            const std::unique_ptr<testsupport::ChildProcess> player = std::move(loading.front());
            loading.pop_front();
            ASSERT_TRUE(player->send("go\n"));
            ASSERT_TRUE(player->waitForLine("playing\n", 60000));
            std::this_thread::sleep_for(
                std::chrono::microseconds(kMinRunMicros + rng() % (kMaxRunMicros - kMinRunMicros)));
            ASSERT_TRUE(player->kill());
        }
        ASSERT_EQ(integrityCheck(file), std::vector<std::string>{"ok"});

        Stored stored;
        ASSERT_TRUE(readStored(file, deck, stored));
        if (stored.drawsText != lastDraws) ++advanced;
        // The counts only fall when a game over has reset them.
        if (drawTotal(stored) < lastTotal || stored.gameState == GameStateManager::gameOver)
            ++gameOvers;
        lastDraws = stored.drawsText;
        lastTotal = drawTotal(stored);

        // A due resume waits for a round that stopped inside a running game; the last round
        // plays on whatever it stopped in.
        const bool last = round == kRounds - 1;
        if ((round >= nextResume && stored.resumable()) || last) {
            ASSERT_TRUE(resumeAndPlayOn(game, file, deck, stored, rng()));
            if (stored.resumable()) ++resumed;
            nextResume = round + kResumeEvery;
        }
    }
    // Without play between the kills, and through game overs, the checks above would hold
    // trivially.
    EXPECT_GE(advanced, kRounds / 2);
    EXPECT_GE(gameOvers, 1);
    EXPECT_GE(resumed, kRounds / kResumeEvery / 2);
    RecordProperty("roundsThatAdvanced", advanced);
    RecordProperty("gameOversSeen", gameOvers);
    RecordProperty("resumes", resumed);
}

}  // namespace
}  // namespace corvel
