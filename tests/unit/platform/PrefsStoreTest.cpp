/*
 * Checks a store of typed entries against three kinds of backend: a real SQLite file, one in
 * memory and one that records the calls it gets. A change is readable in the store and handed to
 * the backend at once; endFrame closes a group of changes, flush waits until they are saved, and
 * destroying the store flushes too. With a file, a writer commits apart from the caller, so tests
 * flush or reopen before they look at the file, often through a separate SQLite connection. Queued
 * entries hand their text over later, and derived entries are computed from another entry's text
 * when needed. Locks and a file size limit make commits fail on purpose.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "WriteLock.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/PrefsStore.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Entries = std::map<std::string, PrefValue>;

// A sorted copy makes the comparison independent of the order the store keeps. Values compare by
// kind first, so the int 1 and the float 1.0f differ.
Entries sorted(const PrefsStore& store) {
    return {store.entries().begin(), store.entries().end()};
}

// A file that cannot be opened reads as an empty string, with no error reported.
std::string readBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so the bytes are flushed and the file is closed before the function
// returns. Existing content is replaced.
void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Runs SQL on a connection of its own, as another program would.
void runSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
    // The message belongs to SQLite and has to be copied before it is freed. The result is
    // asserted only after closing, because a failing ASSERT returns from this function at once and
    // would leave the connection open.
    const std::string message = error ? error : "";
    sqlite3_free(error);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Every entry of the file, read through a connection of its own.
Entries fileEntries(const fs::path& file) {
    // If the file cannot be opened or read, the result is empty or cut short and no failure is
    // raised. Callers notice by comparing it with entries they expect.
    Entries entries;
    sqlite3* db = nullptr;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM entries", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            // The length is passed along because a key may hold zero bytes, where a plain C string
            // would end.
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                            static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
            // The column type of each row tells the kind of its value. A double holds every float
            // exactly, so narrowing it gives back the float that was set.
            switch (sqlite3_column_type(stmt, 1)) {
                case SQLITE_INTEGER:
                    entries.emplace(key, static_cast<std::int32_t>(sqlite3_column_int64(stmt, 1)));
                    break;
                case SQLITE_FLOAT:
                    entries.emplace(key, static_cast<float>(sqlite3_column_double(stmt, 1)));
                    break;
                default:
                    // Read as a blob with its length, so zero bytes and broken UTF-8 come back
                    // byte for byte.
                    entries.emplace(
                        key, std::string(static_cast<const char*>(sqlite3_column_blob(stmt, 1)),
                                         static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1))));
            }
        }
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return entries;
}

using corvel::testsupport::WriteLock;

// A size the files of this process may not grow beyond, as on a full disk: writes past it
// fail (and raise no signal) until lifted.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        // SIGXFSZ would end the process by default. It is ignored before the limit is lowered, so
        // no write can meet the limit while the signal still has that effect.
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        // Only the soft limit is lowered. The hard limit stays as it was, so lift can raise the
        // soft one again without special rights.
        limit.rlim_cur = bytes;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    }
    ~FileSizeLimit() { lift(); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    void lift() {
        // The destructor calls this again after a test has lifted the limit itself; the second
        // call must not touch the limit or the signal handler.
        if (lifted_) return;
        lifted_ = true;
        // The reverse of the constructor's order: the limit goes first, then the signal gets its
        // old handling back.
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_);
    }

private:
    rlimit saved_{};
    void (*previous_)(int) = SIG_DFL;
    bool lifted_ = false;
};

// The store's status once it is `saving` (or not), or as it is after ten seconds.
StoreStatus waitForSaving(const PrefsStore& store, bool saving) {
    // Polled, because the writer retries by itself and no call of the test marks the moment it
    // succeeds.
    for (int i = 0; i < 1000 && store.status().saving != saving; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return store.status();
}

// The derivation the tests declare: any function of the text shows which text it was taken from.
std::string reversed(std::string_view text) {
    return {text.rbegin(), text.rend()};
}

// A text kept up to date in place under "source", with "sum" derived from it, as a scrambled
// record keeps its checksum; counts the derivations, which a file's writer makes on its thread.
class DerivingEntry final : public QueuedEntry {
public:
    std::string text;
    // Atomic, because derivations may run on the writer's thread, and shared, because the function
    // given to the store holds it and may outlive this entry.
    std::shared_ptr<std::atomic<int>> derivations = std::make_shared<std::atomic<int>>(0);
    // Names every key writeTo changes. The store needs this to write a queued entry before a read,
    // set or delete of one of its keys.
    bool sets(const std::string& key) const override { return key == "source" || key == "sum"; }
    void writeTo(PrefsStore& store) override {
        bool ours = false;
        // The answer in `ours` is not used: the whole text is replaced, whatever the string held
        // before.
        store.ownedString("source", *this, ours) = text;
        store.handOverOwnedString("source");
        // Captures the counter and not `this`, so the derivation still works when the entry is
        // gone.
        store.setDerived("sum", "source", [count = derivations](std::string_view source) {
            ++*count;
            return reversed(source);
        });
    }
};

class PrefsStoreFileTest : public ::testing::Test {
protected:
    PrefsStoreFileTest() {
        static std::atomic<int> counter = 0;
        // The process id keeps test programs running side by side apart, and the counter does the
        // same for tests within one process. A folder left behind by an earlier process with the
        // same id is removed first.
        dir_ = fs::temp_directory_path() /
               ("corvel-prefs-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    ~PrefsStoreFileTest() override {
        // The form with an error code does not throw on a file system error, which matters in a
        // destructor: a folder that cannot be removed must not end the test program.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path file() const { return dir_ / "prefs.db"; }
    std::unique_ptr<PrefsStore> open() const {
        return std::make_unique<PrefsStore>(openSqliteBackend(file()));
    }
    // Closes the store (which flushes) and opens the file again.
    void reopen(std::unique_ptr<PrefsStore>& store) const {
        // The old store has to be gone before the new one opens. With the assignment alone, open()
        // would run first and both would have the file open at once.
        store.reset();
        store = open();
    }

    // Expects opening to fail with a message that names the file and gives the reason.
    void expectRefused(const fs::path& path, const std::string& reason) const {
        // The backend and the store are both made inside the try, so a refusal by either counts.
        // An exception of another type is not caught and fails the test.
        try {
            PrefsStore store(openSqliteBackend(path));
            ADD_FAILURE() << path << " opened";
        } catch (const StoreError& e) {
            EXPECT_NE(std::string(e.what()).find('"' + path.string() + '"'), std::string::npos)
                << e.what();
            EXPECT_NE(std::string(e.what()).find(reason), std::string::npos) << e.what();
        }
    }

    // Nothing next to the file either: no log, no journal.
    void expectOnlyFile(const std::string& name) const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            names.push_back(entry.path().filename().string());
        }
        // The whole list is compared, so a log or journal left beside the file fails just as a
        // missing file does.
        EXPECT_EQ(names, std::vector<std::string>{name});
    }

    fs::path dir_;
};

TEST_F(PrefsStoreFileTest, EveryKindOfValueSurvivesAReopen) {
    // Includes the zero byte and sequences that are not UTF-8, so any text conversion on the way
    // to the file would show.
    std::string allBytes;
    for (int i = 0; i < 256; ++i) allBytes.push_back(static_cast<char>(i));
    const Entries values = {
        {"int zero", 0},
        {"int negative", -1},
        {"int min", std::numeric_limits<std::int32_t>::min()},
        {"int max", std::numeric_limits<std::int32_t>::max()},
        {"float whole", 1.0f},  // must come back a float, not an int
        {"float tenth", 0.1f},
        {"float max", std::numeric_limits<float>::max()},
        {"float tiny", std::numeric_limits<float>::denorm_min()},
        {"float inf", std::numeric_limits<float>::infinity()},
        {"float -inf", -std::numeric_limits<float>::infinity()},
        {"string empty", ""s},
        {"string nuls", "a\0b\0\0"s},
        {"string all bytes", allBytes},
        {"string utf-8", "Grüße, 東京 🃏"s},
        {"string broken utf-8", "\xff\xfe\xc3("s},
        {"string long", std::string(100000, 'x')},
        {"ключ 鍵", 5},
        {"", "empty key"s},
        {"key\0with nul"s, 6},
    };
    auto store = open();
    // Not a structured binding: clang 14 cannot capture one in a lambda.
    for (const auto& entry : values) {
        const std::string& key = entry.first;
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                // Each value goes through the setter of its own kind. The float 1.0f therefore
                // reaches SetFloat, and the comparison at the end notices if the file gives it
                // back as an int.
                if constexpr (std::is_same_v<T, std::int32_t>) store->SetInt(key, v);
                if constexpr (std::is_same_v<T, float>) store->SetFloat(key, v);
                if constexpr (std::is_same_v<T, std::string>) store->SetString(key, v);
            },
            entry.second);
    }
    // These two stay out of the map because equality cannot check them: -0 equals 0, and NaN
    // differs from itself. They are tested one by one after the reopen and erased before the maps
    // are compared.
    store->SetFloat("float -0", -0.0f);
    store->SetFloat("float nan", std::numeric_limits<float>::quiet_NaN());
    store->endFrame();
    reopen(store);

    Entries loaded = sorted(*store);
    // std::get throws if the entry came back as another kind, so this checks the kind along with
    // the sign.
    EXPECT_TRUE(std::signbit(std::get<float>(loaded.at("float -0"))));
    EXPECT_TRUE(std::isnan(std::get<float>(loaded.at("float nan"))));
    loaded.erase("float -0");
    loaded.erase("float nan");
    EXPECT_EQ(loaded, values);
}

TEST_F(PrefsStoreFileTest, LeaderboardsSurviveAReopenAndAWipeOfTheEntries) {
    auto store = open();
    store->SetInt("kept", 1);
    store->endFrame();
    EXPECT_TRUE(store->leaderboards().empty());
    // Twelve scores for a board that keeps ten: 1 and 2 drop out, and the rest stand highest
    // first.
    for (std::int64_t score = 1; score <= 12; ++score) store->addLeaderboardScore("a", score);
    store->addLeaderboardScore("b", std::numeric_limits<std::int64_t>::min());
    // A wipe in the same frame as the scores, and one after them.
    store->DeleteAll();
    store->endFrame();
    store->DeleteAll();
    reopen(store);
    // Both wipes came after the scores were added, yet the boards are whole: DeleteAll clears
    // entries only.
    const std::vector<std::int64_t> best{12, 11, 10, 9, 8, 7, 6, 5, 4, 3};
    EXPECT_EQ(store->leaderboards().at("a"), best);
    EXPECT_EQ(store->leaderboards().at("b"),
              std::vector<std::int64_t>{std::numeric_limits<std::int64_t>::min()});
    EXPECT_TRUE(sorted(*store).empty());
    // Equal scores are kept side by side. The second 10 makes eleven scores, so the lowest, 3,
    // falls off. No endFrame follows, as closing saves the frame in progress.
    store->addLeaderboardScore("a", 10);
    reopen(store);
    EXPECT_EQ(store->leaderboards().at("a"),
              (std::vector<std::int64_t>{12, 11, 10, 10, 9, 8, 7, 6, 5, 4}));
}

TEST_F(PrefsStoreFileTest, DeletesSurviveAReopen) {
    auto store = open();
    for (const char* key : {"kept", "deleted", "set then deleted", "deleted then set"}) {
        store->SetInt(key, 1);
    }
    store->endFrame();
    // The last change to a key within a frame decides: a set followed by a delete leaves nothing,
    // a delete followed by a set leaves the new value, here even of another kind.
    store->DeleteKey("deleted");
    store->SetInt("set then deleted", 2);
    store->DeleteKey("set then deleted");
    store->DeleteKey("deleted then set");
    store->SetString("deleted then set", "back");
    store->DeleteKey("never set");
    store->endFrame();
    reopen(store);

    EXPECT_EQ(sorted(*store), (Entries{{"kept", 1}, {"deleted then set", "back"s}}));
}

// A scripted relaunch opens the file while the last run's connection is still closing: its
// truncating checkpoint would hold the write lock against the new run's first commits.
TEST_F(PrefsStoreFileTest, AReopenInTheSameProcessStartsAfterTheLastCloseFoldedItsLogIn) {
    auto store = open();
    const std::string big(4000, 'x');  // about 2 MB of log: a checkpoint of some milliseconds
    for (int i = 0; i < 500; ++i) store->SetString("entry " + std::to_string(i), big);
    store->endFrame();
    store->flush();
    // Makes sure there is a large log to fold in. With a small one the close would be over so
    // quickly that the test could pass without the reopen waiting for it.
    ASSERT_GT(fs::file_size(file().string() + "-wal"), 1'000'000u);
    reopen(store);

    // file_size throws for a missing file, so the log must exist and be empty: the last close has
    // cut it short and the new run has written nothing yet.
    EXPECT_EQ(fs::file_size(file().string() + "-wal"), 0u);
    EXPECT_EQ(store->GetString("entry 499"), big);
}

TEST_F(PrefsStoreFileTest, DeleteAllKeepsOnlyTheSetsAfterItInTheSameFrame) {
    auto store = open();
    store->SetInt("a", 1);
    store->SetInt("b", 1);
    store->endFrame();
    // Set before the wipe in the same frame, so "c" must vanish although it never reached the file
    // on its own. "b" shows that entries of earlier frames go too.
    store->SetInt("c", 1);
    store->DeleteAll();
    store->SetInt("a", 2);
    store->SetString("e", "new");
    // Checked first as the store reads it, then again after the reopen, so a fault in memory can
    // be told from one in the file.
    EXPECT_EQ(sorted(*store), (Entries{{"a", 2}, {"e", "new"s}}));
    store->endFrame();
    reopen(store);
    EXPECT_EQ(sorted(*store), (Entries{{"a", 2}, {"e", "new"s}}));

    store->DeleteAll();
    store->endFrame();
    reopen(store);
    EXPECT_TRUE(store->entries().empty());
}

// Frames handed on faster than the writer commits are merged before they reach the file.
TEST_F(PrefsStoreFileTest, ManyQuickFramesEndInTheLastFramesState) {
    // A fixed seed gives the same changes on each run. Only 30 keys are in play, so frames keep
    // overwriting, retyping and deleting each other's entries, which is where a wrong merge would
    // show.
    std::mt19937 rng(7);
    Entries model;
    auto store = open();
    for (int frame = 0; frame < 400; ++frame) {
        if (rng() % 40 == 0) {
            store->DeleteAll();
            model.clear();
        }
        for (int n = static_cast<int>(rng() % 12); n > 0; --n) {
            const std::string key = "k" + std::to_string(rng() % 30);
            switch (rng() % 4) {
                case 0:
                    store->SetInt(key, frame);
                    model[key] = frame;
                    break;
                case 1:
                    // Half steps are exact in a float, so the model and the store compare equal
                    // without a tolerance.
                    store->SetFloat(key, frame * 0.5f);
                    model[key] = frame * 0.5f;
                    break;
                case 2:
                    store->SetString(key, std::to_string(frame));
                    model[key] = std::to_string(frame);
                    break;
                default:
                    store->DeleteKey(key);
                    model.erase(key);
            }
        }
        store->endFrame();
        // A reopen halfway checks what was saved so far and lets the remaining frames start from
        // loaded entries instead of ones set in this run.
        if (frame == 200) {
            reopen(store);
            ASSERT_EQ(sorted(*store), model);
        }
    }
    reopen(store);
    EXPECT_EQ(sorted(*store), model);
}

// Derived entries in frames the writer commits one by one and in frames merged while the file
// is locked: the file ends as the store reads, whatever changed the source or the derived entry
// directly in between.
TEST_F(PrefsStoreFileTest, DerivedEntriesReachTheFileAsTheStoreReadsThem) {
    std::mt19937 rng(11);
    Entries model;
    auto store = open();
    auto entry = std::make_shared<DerivingEntry>();
    std::optional<WriteLock> lock;
    for (int frame = 0; frame < 300; ++frame) {
        // Frames 100 to 199 run under the lock, so nothing can be committed and the writer has to
        // merge them; the frames before and after can be committed as they come.
        if (frame == 100) lock.emplace(file());
        if (frame == 200) lock.reset();
        for (int n = static_cast<int>(rng() % 4); n > 0; --n) {
            const std::string text = std::to_string(frame) + "/" + std::to_string(n);
            switch (rng() % 8) {
                case 0:
                    // Only "source" changes in the model: a direct set leaves "sum" as taken from
                    // the text handed over before it.
                    store->SetString("source", text);
                    model["source"] = text;
                    break;
                case 1:
                    store->SetString("sum", text);
                    model["sum"] = text;
                    break;
                case 2:
                    store->DeleteKey("source");
                    model.erase("source");
                    break;
                case 3:
                    store->DeleteKey("sum");
                    model.erase("sum");
                    break;
                case 4:
                    if (rng() % 10 == 0) {
                        store->DeleteAll();
                        model.clear();
                    }
                    break;
                case 5:
                    // Asks for the derived entry in the middle of a frame, while its source may
                    // have been set, deleted or queued again since.
                    ASSERT_EQ(store->HasKey("sum"), model.contains("sum"));
                    break;
                default:
                    entry->text = text;
                    store->queue(entry);
                    // Written by the next read at the latest.
                    store->GetInt("other");
                    // The model takes both entries over at once, since whatever touches either key
                    // later in the frame comes after the queued write.
                    model["source"] = text;
                    model["sum"] = reversed(text);
            }
        }
        store->endFrame();
        if (frame % 50 == 49) {
            ASSERT_EQ(sorted(*store), model) << frame;
            // Frames 149 and 199 fall within the lock, when closing could not save, so there only
            // the store's own reading is compared. Frames 49, 99, 249 and 299 also reopen the
            // file.
            if (!lock) {
                reopen(store);
                ASSERT_EQ(sorted(*store), model) << frame;
            }
        }
    }
    ASSERT_TRUE(store->flush(std::chrono::seconds(5)));
    EXPECT_EQ(fileEntries(file()), model);
}

TEST_F(PrefsStoreFileTest, FlushPutsChangesOnDiskWithoutEndFrame) {
    auto store = open();
    store->SetString("saved", "yes");
    store->flush();
    {
        // Another connection sees the committed entry while the store is still open.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file().c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* stmt = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM entries WHERE key = 'saved'", -1, &stmt,
                                     nullptr),
                  SQLITE_OK);
        // Only committed rows are visible to this connection, so finding the row proves that flush
        // did more than hand the change on.
        ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
        EXPECT_EQ(std::string(static_cast<const char*>(sqlite3_column_blob(stmt, 0)),
                              static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0))),
                  "yes");
        sqlite3_finalize(stmt);
        sqlite3_close(db);
    }
    store->SetInt("unended", 3);  // closing saves the frame in progress
    reopen(store);
    EXPECT_EQ(sorted(*store), (Entries{{"saved", "yes"s}, {"unended", 3}}));
}

// While another program holds the write lock the commit fails; the changes stay queued and
// go with the next commit that succeeds.
TEST_F(PrefsStoreFileTest, ChangesOfAFailedCommitGoWithTheNextOne) {
    const auto& log = currentLog().capture();
    auto store = open();
    store->SetInt("before", 1);
    store->flush();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file().c_str(), &other), SQLITE_OK);
    // IMMEDIATE takes the write lock right away; a plain BEGIN would wait for the first write and
    // leave the store free to commit.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::size_t logged = log.size();
    store->SetInt("during", 2);
    store->flush();
    // Replaces a value that is still waiting. Only 3 may reach the file, however often the commit
    // was tried with 2.
    store->SetInt("during", 3);
    store->flush();
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Both refused flushes belong to one spell, so the log grows by one line, not two. Lines are
    // counted from `logged`, since the log may hold earlier ones.
    ASSERT_EQ(log.size(), logged + 1) << "one report per failing spell";
    EXPECT_EQ(log.back().level, LogLevel::Error);
    EXPECT_NE(log.back().text.find(file().string()), std::string::npos) << log.back().text;
    store->SetInt("after", 4);
    store->flush();
    ASSERT_EQ(log.size(), logged + 2) << "one report when saving resumes";
    EXPECT_EQ(log.back().level, LogLevel::Info);
    EXPECT_NE(log.back().text.find("saving again"), std::string::npos) << log.back().text;
    reopen(store);
    EXPECT_EQ(sorted(*store), (Entries{{"before", 1}, {"during", 3}, {"after", 4}}));
}

// The writer keeps what the file refuses and retries on its own, without new frames or a
// flush: once the lock is gone, the file holds every change.
TEST_F(PrefsStoreFileTest, WhileTheWriteLockIsHeldTheStoreSaysSoAndSavesEverythingOnceReleased) {
    auto store = open();
    store->SetInt("before", 1);
    store->SetInt("deleted", 1);
    ASSERT_TRUE(store->flush());
    // A default status means that saving works and there is no reason to give.
    EXPECT_EQ(store->status(), StoreStatus{});

    // Declared after the store and so destroyed before it: if the test ends early, the lock is
    // gone before the store's closing flush.
    WriteLock lock(file());
    for (int frame = 0; frame < 30; ++frame) {
        store->SetInt("frame", frame);
        // Four keys take turns over thirty frames, so most values are overwritten while they wait;
        // "text 1" ends as 29 and "text 2" as 26.
        store->SetString("text " + std::to_string(frame % 4), std::to_string(frame));
        store->endFrame();
    }
    store->DeleteKey("deleted");
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->status(), (StoreStatus{false, "it is locked by another process"}));
    EXPECT_FALSE(store->flush(std::chrono::milliseconds(200))) << "retried, still locked";
    store->SetFloat("last", 0.5f);
    store->endFrame();
    // The write lock does not keep readers out, so the file can be looked at now. It must show the
    // state before the lock, with no part of the waiting changes.
    EXPECT_EQ(fileEntries(file()), (Entries{{"before", 1}, {"deleted", 1}}));

    lock.release();
    // Deliberately no flush or endFrame here: either could set off the commit, and the test is
    // about the writer's own retry.
    EXPECT_EQ(waitForSaving(*store, true), StoreStatus{});
    EXPECT_EQ(fileEntries(file()), sorted(*store));
    EXPECT_FALSE(store->HasKey("deleted"));
}

// Quitting waits a while for a lock to go away.
TEST_F(PrefsStoreFileTest, AFlushWithPatienceSavesOnceTheLockIsReleased) {
    auto store = open();
    store->SetInt("a", 1);
    ASSERT_TRUE(store->flush());
    WriteLock lock(file());
    store->SetInt("a", 2);
    // The lock is released from a second thread because flush blocks this one. Its 700
    // milliseconds must stay shorter than kQuitPatience, or the flush gives up first.
    std::thread releaser([&lock] {
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        lock.release();
    });
    // An EXPECT, not an ASSERT: returning here would skip the join, and destroying a thread that
    // was not joined ends the program.
    EXPECT_TRUE(store->flush(kQuitPatience));
    releaser.join();
    EXPECT_EQ(store->status(), StoreStatus{});
    EXPECT_EQ(fileEntries(file()), (Entries{{"a", 2}}));
}

// A file that may not grow fails its writes like a full disk; the changes wait in memory.
TEST_F(PrefsStoreFileTest, AFileThatCannotGrowStopsSavingUntilItCan) {
    auto store = open();
    store->SetInt("small", 1);
    ASSERT_TRUE(store->flush());
    const fs::path log = file().string() + "-wal";
    // The larger of the two sizes is the limit, so neither the database nor its log can grow
    // beyond what one of them already has. Declared after the store, it is also lifted before the
    // store closes.
    FileSizeLimit limit(std::max(fs::file_size(file()), fs::file_size(log)));
    store->SetString("big", std::string(256 * 1024, 'x'));
    // In the same frame as the big text. The file must go on showing 1 for it, as a commit is
    // saved whole or not at all.
    store->SetInt("small", 2);
    EXPECT_FALSE(store->flush());
    EXPECT_EQ(store->status(), (StoreStatus{false, "the file has reached the size limit"}));
    EXPECT_FALSE(store->flush(std::chrono::milliseconds(200)));
    EXPECT_EQ(fileEntries(file()), (Entries{{"small", 1}}));

    // The same store now saves what it kept in memory; nothing is set again.
    limit.lift();
    EXPECT_TRUE(store->flush(kQuitPatience));
    EXPECT_EQ(store->status(), StoreStatus{});
    reopen(store);
    EXPECT_EQ(sorted(*store), (Entries{{"big", std::string(256 * 1024, 'x')}, {"small", 2}}));
}

// Every getter on every kind of entry; a missing entry or one of another kind reads as the
// default. The entries come from the file, so their kinds survived a reopen too.
TEST_F(PrefsStoreFileTest, TypedReadsOfAnotherKindGiveTheDefault) {
    struct Case {
        const char* key;
        std::int32_t asInt;
        float asFloat;
        std::string asString;
    };
    // The fallbacks -5, -5.5 and "default" differ from each stored value, so a read that converted
    // between kinds would show: "int" holds 7, yet GetFloat must give -5.5, not 7.
    const Case cases[] = {
        {"int", 7, -5.5f, "default"},      {"float", -5, 2.5f, "default"},
        {"string", -5, -5.5f, "text"},     {"int, then string", -5, -5.5f, "last"},
        {"missing", -5, -5.5f, "default"},
    };
    auto store = open();
    store->SetInt("int", 7);
    store->SetFloat("float", 2.5f);
    store->SetString("string", "text");
    store->SetInt("int, then string", 1);
    // A set replaces the kind together with the value, so no int may be left to read under this
    // key.
    store->SetString("int, then string", "last");
    reopen(store);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store->GetInt(c.key, -5), c.asInt);
        EXPECT_EQ(store->GetFloat(c.key, -5.5f), c.asFloat);
        EXPECT_EQ(store->GetString(c.key, "default"), c.asString);
        // findString gives a null pointer for a missing entry and for one of another kind, so a
        // caller can tell both from an empty string.
        const std::string* found = store->findString(c.key);
        EXPECT_EQ(found ? *found : "default", c.asString);
    }
    // The defaults of the defaults.
    EXPECT_EQ(store->GetInt("string"), 0);
    EXPECT_EQ(store->GetFloat("int"), 0.0f);
    EXPECT_EQ(store->GetString("float"), "");
}

TEST_F(PrefsStoreFileTest, HasKeyAndDeleteKey) {
    auto store = open();
    store->SetInt("int", 1);
    store->SetFloat("float", 1.0f);
    // An empty string is still an entry: HasKey must find it both now and after the reopen.
    store->SetString("string", "");
    for (const char* key : {"int", "float", "string"}) EXPECT_TRUE(store->HasKey(key)) << key;
    EXPECT_FALSE(store->HasKey("missing"));

    store->DeleteKey("missing");
    store->DeleteKey("float");
    EXPECT_FALSE(store->HasKey("float"));
    reopen(store);
    EXPECT_TRUE(store->HasKey("int"));
    EXPECT_FALSE(store->HasKey("float"));
    EXPECT_TRUE(store->HasKey("string"));
}

TEST_F(PrefsStoreFileTest, AFileThatIsNotADatabaseIsRefusedAndLeftUntouched) {
    std::mt19937 rng(3);
    std::string noise;
    for (int i = 0; i < 8192; ++i) noise.push_back(static_cast<char>(rng()));
    // The last case keeps the 16 bytes a SQLite file begins with and puts noise behind them, so a
    // check of the header alone would let it through. The s suffix keeps the zero byte that ends
    // the header.
    const std::pair<const char*, std::string> cases[] = {
        {"text", "volume=7\nname=Mayor\n"},
        {"one byte", "x"},
        {"noise", noise},
        {"a database header over noise", "SQLite format 3\0"s + noise.substr(16)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        writeBytes(file(), bytes);
        expectRefused(file(), "not a");
        // Opening a database can already write to it, so the bytes are compared after the refusal.
        EXPECT_EQ(readBytes(file()), bytes);
        expectOnlyFile("prefs.db");
    }
}

TEST_F(PrefsStoreFileTest, ADatabaseOfAnotherApplicationIsRefusedAndLeftUntouched) {
    // The application id decides, not the tables: even a table shaped like the store's own is
    // refused without the id, and a file without tables is refused for carrying another one.
    const std::pair<const char*, const char*> cases[] = {
        {"tables, no id", "CREATE TABLE scores(name, points); INSERT INTO scores VALUES('a', 1)"},
        {"tables, another id", "CREATE TABLE scores(name); PRAGMA application_id=77"},
        {"our table's shape, no id",
         "CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID"},
        {"no tables, another id", "PRAGMA application_id=77"},
    };
    for (const auto& [name, sql] : cases) {
        SCOPED_TRACE(name);
        // runSql would otherwise open the database of the case before and add to it.
        fs::remove(file());
        runSql(file(), sql);
        const std::string bytes = readBytes(file());
        // Confirms that the SQL really left something in the file; the comparison after the
        // refusal would mean little for an empty one.
        ASSERT_FALSE(bytes.empty());
        expectRefused(file(), "another application");
        EXPECT_EQ(readBytes(file()), bytes);
        expectOnlyFile("prefs.db");
    }
}

TEST_F(PrefsStoreFileTest, MissingFoldersAndFoldersGiveClearErrors) {
    expectRefused(dir_ / "missing" / "prefs.db",
                  "the folder \"" + (dir_ / "missing").string() + "\" does not exist");
    // The refusal must not create the missing folder on the way.
    EXPECT_FALSE(fs::exists(dir_ / "missing"));

    fs::create_directory(dir_ / "folder");
    expectRefused(dir_ / "folder", "it is a folder");
    EXPECT_TRUE(fs::is_empty(dir_ / "folder"));

    // Here a plain file stands where the path needs a folder, which gets a message of its own,
    // unlike a missing folder.
    writeBytes(dir_ / "plain", "");
    expectRefused(dir_ / "plain" / "prefs.db", "is not a folder");
}

TEST_F(PrefsStoreFileTest, OpenBackendChoosesByLocation) {
    {
        PrefsStore store(openBackend(file().string()));
        store.SetInt("a", 1);
    }
    EXPECT_EQ(PrefsStore(openBackend(file().string())).GetInt("a"), 1);

    {
        PrefsStore store(openBackend(":memory:"));
        store.SetInt("a", 2);
    }
    // Each ":memory:" backend starts empty, even after another one held entries.
    EXPECT_TRUE(PrefsStore(openBackend(":memory:")).entries().empty());
    // Still 1: the 2 set under the same key in the memory store did not reach the file.
    EXPECT_EQ(PrefsStore(openBackend(file().string())).GetInt("a"), 1);
}

TEST(PrefsStoreMemoryTest, KeepsEntriesForItsOwnLifetimeOnly) {
    {
        PrefsStore store(makeMemoryBackend());
        store.SetInt("i", 1);
        store.SetFloat("f", 0.5f);
        // The s suffix keeps the zero byte inside the text; a plain literal would end at the "x".
        store.SetString("s", "x\0y"s);
        store.DeleteKey("f");
        store.endFrame();
        EXPECT_EQ(sorted(store), (Entries{{"i", 1}, {"s", "x\0y"s}}));
        store.DeleteAll();
        store.SetInt("after", 2);
        store.flush();
        EXPECT_EQ(sorted(store), (Entries{{"after", 2}}));
    }
    EXPECT_TRUE(PrefsStore(makeMemoryBackend()).entries().empty());
}

// Records what the store hands on, and when.
class RecordingBackend final : public StoreBackend {
public:
    // The list of calls is held by reference and belongs to the test, since the store owns this
    // backend and destroys it. That lets a test read the calls made during closing.
    RecordingBackend(std::vector<std::string>& calls, std::vector<LogLine> reports)
        : calls_(calls), reports_(std::move(reports)) {}

    std::vector<std::pair<std::string, PrefValue>> loadAll() override {
        calls_.push_back("loadAll");
        // One entry is there from the start, so a test can check that the store reads what loadAll
        // gives and removes it through the backend.
        return {{"stored", 1}};
    }
    void set(const std::string& key, const PrefValue&) override { calls_.push_back("set " + key); }
    void remove(const std::string& key) override { calls_.push_back("remove " + key); }
    void removeAll() override { calls_.push_back("removeAll"); }
    void setOwned(const std::string& key, const std::string& text) override {
        calls_.push_back("setOwned " + key + " " + text);
    }
    void editOwned(const std::string& key, const std::string& text,
                   std::vector<TextEdit>&& edits) override {
        calls_.push_back("editOwned " + key + " " + text + " " + std::to_string(edits.size()));
    }
    void endFrame() override { calls_.push_back("endFrame"); }
    bool flush(std::chrono::milliseconds patience) override {
        calls_.push_back("flush " + std::to_string(patience.count()));
        return true;
    }
    StoreStatus status() const override { return {}; }
    // Gives the reports once and leaves none behind, so a line logged twice would be the store's
    // doing.
    std::vector<LogLine> takeReports() override { return std::exchange(reports_, {}); }

private:
    std::vector<std::string>& calls_;
    std::vector<LogLine> reports_;
};

// An owner that appends to its string in place and hands on only what it appended.
class AppendingEntry final : public QueuedEntry {
public:
    std::string appended;
    bool sets(const std::string& key) const override { return key == "record"; }
    void writeTo(PrefsStore& store) override {
        bool ours = false;
        std::string& text = store.ownedString("record", *this, ours);
        // The old length has to be taken before appending, as it is where the edit begins. With
        // "a" in the store and "b" to append, the edit is {1, 0, "b"} and the text becomes "ab".
        const std::size_t at = text.size();
        text += appended;
        store.handOverOwnedString("record", {{at, 0, appended}});
    }
};

// Edits follow only the owner's own last hand-over: the first, and the first after the key was
// set, deleted or wiped by anyone else, go whole, as the backend's text is not the owner's.
TEST(PrefsStoreBackendTest, AnOwnedStringGoesWholeUntilTheBackendHasTheOwnersText) {
    std::vector<std::string> calls;
    PrefsStore store(std::make_unique<RecordingBackend>(calls, std::vector<LogLine>{}));
    auto entry = std::make_shared<AppendingEntry>();
    const auto handOver = [&](const char* appended) {
        // Clearing first leaves only the calls of this round, so front() is the hand-over itself
        // and endFrame stands behind it. The entry is queued again each time because a queued
        // entry is written only once.
        calls.clear();
        entry->appended = appended;
        store.queue(entry);
        store.endFrame();
        return calls.front();
    };
    EXPECT_EQ(handOver("a"), "setOwned record a");
    EXPECT_EQ(handOver("b"), "editOwned record ab 1");
    store.SetString("record", "x");
    // The text is "c" and not "xc": after a direct set the owner's string starts out empty instead
    // of taking over the other text.
    EXPECT_EQ(handOver("c"), "setOwned record c");
    EXPECT_EQ(handOver("d"), "editOwned record cd 1");
    store.DeleteKey("record");
    EXPECT_EQ(handOver("e"), "setOwned record e");
    store.DeleteAll();
    EXPECT_EQ(handOver("f"), "setOwned record f");
    EXPECT_EQ(handOver("g"), "editOwned record fg 1");
    EXPECT_EQ(store.GetString("record"), "fg");
}

TEST(PrefsStoreBackendTest, HandsEveryChangeOnAtOnce) {
    std::vector<std::string> calls;
    {
        PrefsStore store(std::make_unique<RecordingBackend>(calls, std::vector<LogLine>{}));
        EXPECT_EQ(store.GetInt("stored"), 1);
        store.SetInt("i", 1);
        store.SetFloat("f", 1);
        store.SetString("s", "");
        // All three sets are there before any endFrame, which shows that the store does not
        // collect a frame's changes before handing them on.
        EXPECT_EQ(calls, (std::vector<std::string>{"loadAll", "set i", "set f", "set s"}));
        calls.clear();
        store.DeleteKey("missing");  // nothing to hand on
        store.DeleteKey("stored");
        store.DeleteAll();
        store.endFrame();
        EXPECT_EQ(calls, (std::vector<std::string>{"remove stored", "removeAll", "endFrame"}));
        calls.clear();
    }
    // Closing asks for one flush, with no patience. The list was cleared inside the block, so the
    // store's destructor must have made this call.
    EXPECT_EQ(calls, std::vector<std::string>{"flush 0"});
}

// A record its owner changes in place; counts how often the store takes it.
class CountedEntry final : public QueuedEntry {
public:
    std::string text;
    // Counts the store's calls of writeTo, which tells an entry written twice with the same text
    // from one written once.
    int writes = 0;
    bool sets(const std::string& key) const override { return key == "record"; }
    void writeTo(PrefsStore& store) override {
        ++writes;
        store.SetString("record", text);
    }
};

TEST(PrefsStoreBackendTest, AQueuedEntryIsWrittenOnceAFrameBeforeWhatComesAfterIt) {
    std::vector<std::string> calls;
    PrefsStore store(std::make_unique<RecordingBackend>(calls, std::vector<LogLine>{}));
    calls.clear();
    auto entry = std::make_shared<CountedEntry>();
    entry->text = "first";
    store.queue(entry);
    // Changed after queueing, yet the one write must carry "second": the store holds the entry
    // itself and takes its text only when it writes.
    entry->text = "second";
    store.queue(entry);
    store.SetInt("other", 1);  // another key does not write it
    store.endFrame();
    // Within the frame it was queued in, so it commits with that frame's changes.
    EXPECT_EQ(calls, (std::vector<std::string>{"set other", "set record", "endFrame"}));
    EXPECT_EQ(entry->writes, 1);
    calls.clear();
    store.endFrame();  // not queued again: nothing to write
    EXPECT_EQ(entry->writes, 1);

    struct Case {
        const char* name;
        std::function<void()> after;  // what follows the queueing within the frame
        // No value means that the key must be gone.
        std::optional<std::string> reads;
    };
    const Case cases[] = {
        {"a read sees it", [] {}, "queued"},
        {"a direct set of its key comes after it", [&] { store.SetString("record", "direct"); },
         "direct"},
        {"deleting its key comes after it", [&] { store.DeleteKey("record"); }, std::nullopt},
        {"deleting everything comes after it", [&] { store.DeleteAll(); }, std::nullopt},
        {"a flush writes it", [&] { EXPECT_TRUE(store.flush()); }, "queued"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entry->text = "queued";
        store.queue(entry);
        // If the entry were still waiting after a direct set or a delete, the read below would
        // write it and bring "queued" back over the later change.
        c.after();
        if (c.reads)
            EXPECT_EQ(store.GetString("record", "none"), *c.reads);
        else
            EXPECT_FALSE(store.HasKey("record"));
        store.endFrame();
    }

    // The store keeps an entry whose owner has gone.
    std::weak_ptr<CountedEntry> gone;
    {
        auto orphan = std::make_shared<CountedEntry>();
        orphan->text = "owner gone";
        store.queue(orphan);
        // A weak pointer does not keep the entry alive, so after the block only the store does. It
        // must have let go of the entry once endFrame has written it.
        gone = orphan;
    }
    store.endFrame();
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(store.GetString("record"), "owner gone");
}

// A derived entry is taken only when read, from the source's text at that time, and stays what
// it was when the source or the entry itself is changed directly.
TEST(PrefsStoreDerivedTest, ADerivedEntryReadsAsTakenFromItsSourceUntilChangedDirectly) {
    PrefsStore store(makeMemoryBackend());
    auto entry = std::make_shared<DerivingEntry>();
    // Three hand-overs without a read between them: the first two texts are replaced before anyone
    // needs their derivation, so only "three" is ever reversed.
    for (const char* text : {"one", "two", "three"}) {
        entry->text = text;
        store.queue(entry);
        store.endFrame();
    }
    EXPECT_EQ(entry->derivations->load(), 0) << "handed over, not read";
    EXPECT_EQ(store.GetString("sum"), "eerht");
    EXPECT_EQ(store.GetString("sum"), "eerht");
    // Two reads but one derivation: the result is kept while the source stays as it was.
    EXPECT_EQ(entry->derivations->load(), 1);

    struct Case {
        const char* name;
        // Each change comes when "sum" has been handed over but not read yet. The store must still
        // give the reversal of "handed" ("dednah"), although the source may already hold something
        // else.
        std::function<void()> change;  // after a hand-over of "handed"
        Entries reads;
    };
    const Case cases[] = {
        {"nothing", [] {}, {{"source", "handed"s}, {"sum", "dednah"s}}},
        {"the source set",
         [&] { store.SetString("source", "direct"); },
         {{"source", "direct"s}, {"sum", "dednah"s}}},
        {"the source set as an int",
         [&] { store.SetInt("source", 4); },
         {{"source", 4}, {"sum", "dednah"s}}},
        {"the source deleted", [&] { store.DeleteKey("source"); }, {{"sum", "dednah"s}}},
        {"the entry set",
         [&] { store.SetString("sum", "direct"); },
         {{"source", "handed"s}, {"sum", "direct"s}}},
        {"the entry deleted", [&] { store.DeleteKey("sum"); }, {{"source", "handed"s}}},
        {"everything deleted", [&] { store.DeleteAll(); }, {}},
    };
    for (const Case& c : cases) {
        // The second pass sets the source once more after the change. "sum" must neither follow
        // the new text nor come back if it was deleted.
        for (const bool sourceSetAfter : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (sourceSetAfter ? ", then the source set" : ""));
            entry->text = "handed";
            store.queue(entry);
            store.endFrame();
            c.change();
            Entries expected = c.reads;
            if (sourceSetAfter) {
                store.SetString("source", "later");
                expected["source"] = "later"s;
            }
            // Asked before the entries are listed, so that HasKey has to answer for a derived
            // entry nothing has read yet.
            EXPECT_EQ(store.HasKey("sum"), expected.contains("sum"));
            EXPECT_EQ(sorted(store), expected);
            // The next case starts without entries from this one, whose derived text would look
            // just the same.
            store.DeleteAll();
        }
    }
}

TEST(PrefsStoreBackendTest, ReportsWriteFailuresToTheLog) {
    const auto& log = currentLog().capture();
    const std::size_t before = log.size();
    std::vector<std::string> calls;
    PrefsStore store(std::make_unique<RecordingBackend>(
        calls, std::vector<LogLine>{{LogLevel::Error, "disk full"}, {LogLevel::Info, "saving"}}));
    // The backend does not write to the log itself; the store fetches the waiting reports and logs
    // them in order, each with its own level.
    store.endFrame();
    ASSERT_EQ(log.size(), before + 2);
    EXPECT_EQ(log[before], (LogLine{LogLevel::Error, "disk full"}));
    EXPECT_EQ(log[before + 1], (LogLine{LogLevel::Info, "saving"}));
    // Nothing new has been reported, so a second frame must not log the old lines again.
    store.endFrame();
    EXPECT_EQ(log.size(), before + 2);
}

}  // namespace
}  // namespace corvel
