#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "corvel/platform/PrefsStore.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// Marks a database as a Corvel store, so a database of another application is never adopted.
constexpr int kApplicationId = 0x4372766C;  // "Crvl"
// WAL size at which the writer checkpoints; SQLite's own default threshold.
constexpr int kCheckpointPages = 1000;
// How long a commit waits for another process that holds the write lock.
constexpr int kBusyTimeoutMs = 500;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// The changes of one or more frames, reduced to their net effect: one operation per key,
// applied after an optional wipe.
struct Batch {
    bool clearAll = false;
    std::unordered_map<std::string, std::optional<PrefValue>> ops;  // nullopt removes the key

    bool empty() const { return !clearAll && ops.empty(); }

    // Applies a later batch on top; node handles move entries without reallocating them.
    void merge(Batch&& later) {
        if (later.clearAll) {
            *this = std::move(later);
            return;
        }
        for (auto it = later.ops.begin(); it != later.ops.end();) {
            auto result = ops.insert(later.ops.extract(it++));
            if (!result.inserted) result.position->second = std::move(result.node.mapped());
        }
    }
};

class SqliteBackend final : public StoreBackend {
public:
    explicit SqliteBackend(const fs::path& file) : name_(file.string()) {
        open(file);
        writer_ = std::thread([this] { writerLoop(); });
    }

    ~SqliteBackend() override {
        flush();
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        writer_.join();
    }

    std::vector<std::pair<std::string, PrefValue>> loadAll() override { return std::move(loaded_); }

    void set(const std::string& key, const PrefValue& value) override {
        current_.ops.insert_or_assign(key, value);
    }
    void remove(const std::string& key) override {
        current_.ops.insert_or_assign(key, std::nullopt);
    }
    void removeAll() override {
        current_.ops.clear();
        current_.clearAll = true;
    }

    void endFrame() override {
        if (current_.empty()) return;
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(current_));
            ++handedOn_;
        }
        wake_.notify_one();
        current_ = Batch{};
    }

    void flush() override {
        endFrame();
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return processed_ >= handedOn_; });
    }

    std::vector<std::string> takeErrors() override {
        std::lock_guard lock(mutex_);
        return std::exchange(errors_, {});
    }

private:
    [[noreturn]] void failOpen(const std::string& reason) const {
        throw StoreError("cannot open store \"" + name_ + "\": " + reason);
    }

    std::string dbError() const {
        std::string text = sqlite3_errmsg(db_.get());
        if (const int err = sqlite3_system_errno(db_.get()); err != 0) {
            text += " (";
            text += std::strerror(err);
            text += ')';
        }
        return text;
    }

    Stmt prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
            SQLITE_OK) {
            failOpen(dbError());
        }
        return Stmt(stmt);
    }

    void execOrFail(const char* sql) {
        if (sqlite3_exec(db_.get(), sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
            failOpen(dbError());
        }
    }

    // One integer from a read-only query, or the reason the file cannot be read.
    std::int64_t readInt(const char* sql) {
        Stmt stmt = prepare(sql);
        const int rc = sqlite3_step(stmt.get());
        if (rc == SQLITE_ROW) return sqlite3_column_int64(stmt.get(), 0);
        switch (rc & 0xff) {
            case SQLITE_NOTADB:
                failOpen("it is not a SQLite database");
            case SQLITE_BUSY:
                failOpen("it is locked by another process");
            default:
                failOpen(dbError());
        }
    }

    void open(const fs::path& file) {
        // SQLite's own messages for these are vague ("unable to open database file").
        std::error_code ec;
        if (fs::is_directory(file, ec)) failOpen("it is a folder");
        const fs::path parent = file.parent_path();
        if (!parent.empty() && !fs::is_directory(parent, ec)) {
            const std::string folder = '"' + parent.string() + '"';
            failOpen(fs::exists(parent, ec) ? folder + " is not a folder"
                                            : "the folder " + folder + " does not exist");
        }

        // SQLite reads a file of one byte as an empty database, and would then overwrite it.
        if (const auto size = fs::file_size(file, ec); !ec && size > 0) {
            static constexpr char kMagic[] = "SQLite format 3";  // 16 bytes with the NUL
            char header[sizeof kMagic] = {};
            std::ifstream in(file, std::ios::binary);
            if (in && (!in.read(header, sizeof header) ||
                       std::memcmp(header, kMagic, sizeof header) != 0)) {
                failOpen("it is not a SQLite database");
            }
        }

        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(name_.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                           SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                                       nullptr);
        db_.reset(raw);
        if (rc != SQLITE_OK) failOpen(raw ? dbError() : "out of memory");
        sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);

        // Reading comes first: a file that is not a store fails here, before anything has
        // written to it. An empty file reads as an empty database.
        const std::int64_t objects = readInt("SELECT count(*) FROM sqlite_master");
        const std::int64_t applicationId = readInt("PRAGMA application_id");
        // An empty database is adopted unless another application has marked it as its own.
        if ((objects > 0 || applicationId != 0) && applicationId != kApplicationId) {
            failOpen("it is a database of another application");
        }
        if (sqlite3_db_readonly(db_.get(), "main") == 1) failOpen("it cannot be written");

        Stmt mode = prepare("PRAGMA journal_mode=WAL");
        if (sqlite3_step(mode.get()) != SQLITE_ROW ||
            std::strcmp(reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0)), "wal") !=
                0) {
            failOpen("cannot switch to write-ahead logging: " + dbError());
        }
        mode.reset();
        execOrFail("PRAGMA synchronous=NORMAL");
        if (objects == 0) {
            // One transaction, so a crash here leaves either no table or a complete store.
            execOrFail(
                "BEGIN IMMEDIATE;"
                "CREATE TABLE IF NOT EXISTS entries(key TEXT PRIMARY KEY NOT NULL, value)"
                " WITHOUT ROWID;"
                "PRAGMA application_id=1131574892;"
                "COMMIT");
            static_assert(kApplicationId == 1131574892);
        }
        // Replaces SQLite's automatic checkpoint, which would run inside the commit; the
        // writer checkpoints after it has woken the threads waiting for that commit.
        sqlite3_wal_hook(
            db_.get(),
            [](void* self, sqlite3*, const char*, int pages) {
                static_cast<SqliteBackend*>(self)->walPages_ = pages;
                return SQLITE_OK;
            },
            this);

        upsert_ = prepare(
            "INSERT INTO entries(key, value) VALUES(?1, ?2)"
            " ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        remove_ = prepare("DELETE FROM entries WHERE key = ?1");
        removeAll_ = prepare("DELETE FROM entries");
        begin_ = prepare("BEGIN IMMEDIATE");
        commit_ = prepare("COMMIT");
        rollback_ = prepare("ROLLBACK");
        load();
    }

    // Read before the writer starts, so the connection is never used by two threads.
    void load() {
        Stmt stmt = prepare("SELECT key, value FROM entries");
        int rc;
        while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
            sqlite3_stmt* s = stmt.get();
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                            static_cast<std::size_t>(sqlite3_column_bytes(s, 0)));
            PrefValue value;
            switch (sqlite3_column_type(s, 1)) {
                case SQLITE_INTEGER:
                    value = static_cast<std::int32_t>(sqlite3_column_int64(s, 1));
                    break;
                case SQLITE_FLOAT:
                    value = static_cast<float>(sqlite3_column_double(s, 1));
                    break;
                case SQLITE_NULL:
                    // SQLite stores a NaN as NULL.
                    value = std::numeric_limits<float>::quiet_NaN();
                    break;
                default: {
                    const void* bytes = sqlite3_column_blob(s, 1);
                    value = std::string(static_cast<const char*>(bytes),
                                        static_cast<std::size_t>(sqlite3_column_bytes(s, 1)));
                }
            }
            loaded_.emplace_back(std::move(key), std::move(value));
        }
        if (rc != SQLITE_DONE) failOpen(dbError());
    }

    bool step(sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW;
    }

    static void bindKey(sqlite3_stmt* stmt, const std::string& key) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    }

    bool apply(const std::string& key, const std::optional<PrefValue>& op) {
        if (!op) {
            bindKey(remove_.get(), key);
            return step(remove_.get());
        }
        sqlite3_stmt* stmt = upsert_.get();
        bindKey(stmt, key);
        if (const auto* i = std::get_if<std::int32_t>(&*op)) {
            sqlite3_bind_int(stmt, 2, *i);
        } else if (const auto* f = std::get_if<float>(&*op)) {
            sqlite3_bind_double(stmt, 2, *f);
        } else {
            // A blob keeps every byte; text would invite encoding conversions.
            const auto& s = std::get<std::string>(*op);
            sqlite3_bind_blob(stmt, 2, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        return step(stmt);
    }

    // One transaction: the file holds either all of the batch or none of it.
    bool commit(const Batch& batch) {
        bool ok = step(begin_.get());
        if (ok && batch.clearAll) ok = step(removeAll_.get());
        for (auto it = batch.ops.begin(); ok && it != batch.ops.end(); ++it) {
            ok = apply(it->first, it->second);
        }
        if (ok) ok = step(commit_.get());
        if (!ok && sqlite3_get_autocommit(db_.get()) == 0) step(rollback_.get());
        return ok;
    }

    void writerLoop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            std::vector<Batch> frames = std::exchange(queue_, {});
            const std::uint64_t count = frames.size();
            lock.unlock();

            // Changes of a failed commit stay in pending_ and go with the next frame.
            for (Batch& frame : frames) pending_.merge(std::move(frame));
            frames.clear();
            std::optional<std::string> error;
            if (commit(pending_)) {
                pending_ = Batch{};
                failing_ = false;
            } else if (!failing_) {
                // Reported once per failing spell, not once per frame.
                failing_ = true;
                error =
                    "store \"" + name_ + "\": cannot save changes (kept for retry): " + dbError();
            }

            lock.lock();
            processed_ += count;
            if (error) errors_.push_back(std::move(*error));
            done_.notify_all();
            if (walPages_ >= kCheckpointPages) {
                lock.unlock();
                checkpoint();
                lock.lock();
            }
        }
    }

    void checkpoint() {
        walPages_ = 0;
        const int rc = sqlite3_wal_checkpoint_v2(db_.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                 nullptr, nullptr);
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY) {
            std::lock_guard lock(mutex_);
            errors_.push_back("store \"" + name_ + "\": checkpoint failed: " + dbError());
        }
    }

    const std::string name_;
    Db db_;
    // Declared after db_: statements are finalized before the connection closes.
    Stmt upsert_, remove_, removeAll_, begin_, commit_, rollback_;
    std::vector<std::pair<std::string, PrefValue>> loaded_;

    Batch current_;  // frame thread only

    std::mutex mutex_;
    std::condition_variable wake_;  // the writer: frames queued, or stopping
    std::condition_variable done_;  // flush: a commit finished
    std::vector<Batch> queue_;
    std::uint64_t handedOn_ = 0;   // frames queued so far
    std::uint64_t processed_ = 0;  // frames the writer has committed (or failed to)
    bool stopping_ = false;
    std::vector<std::string> errors_;

    // Writer thread only.
    Batch pending_;
    bool failing_ = false;
    int walPages_ = 0;
    std::thread writer_;
};

}  // namespace

std::unique_ptr<StoreBackend> openSqliteBackend(const std::filesystem::path& file) {
    return std::make_unique<SqliteBackend>(file);
}

}  // namespace corvel
