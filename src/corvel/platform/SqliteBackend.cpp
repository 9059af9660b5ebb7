#include <sqlite3.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_set>
#include <utility>

#include "corvel/platform/Assert.hpp"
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
// How soon the writer tries a failed commit again: while the game plays, and while a flush
// (quitting) waits for it.
constexpr std::chrono::milliseconds kRetryInterval{1000};
constexpr std::chrono::milliseconds kUrgentRetryInterval{100};

using Clock = std::chrono::steady_clock;

struct DbCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
struct StmtFinalizer {
    void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// An open file and its prepared statements.
struct Connection {
    Db db;
    // Declared after db: statements are finalized before the connection closes.
    Stmt upsert, remove, removeAll, begin, commit, rollback;
    // Made by the writer with the first leaderboard score (see addScores).
    Stmt addScore, pruneScores;
};

// Closes connections off the frame thread: folding the write-ahead log into the file (a
// checkpoint) takes milliseconds. The close itself does not checkpoint: that would lock the
// file exclusively, and a relaunch opening it meanwhile would find it locked. The process
// waits for the closes in progress when it exits, so a quitting app leaves the log empty.
class Closer {
public:
    static void close(std::unique_ptr<Connection> connection) {
        instance().add(std::move(connection));
    }

    // A store opened again in the same process (a scripted relaunch) waits for the closes in
    // progress, as a relaunched process starts only after the last one exited: otherwise the
    // closing checkpoint holds the write lock while the new run's first commits wait for it.
    static void awaitCloses() {
        Closer& closer = instance();
        std::unique_lock lock(closer.mutex_);
        closer.idle_.wait(lock, [&] { return closer.queue_.empty() && !closer.retiring_; });
    }

    ~Closer() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

private:
    Closer() : thread_([this] { run(); }) {}

    static Closer& instance() {
        static Closer closer;
        return closer;
    }

    void add(std::unique_ptr<Connection> connection) {
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(connection));
        }
        wake_.notify_one();
    }

    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) return;
            auto closing = std::exchange(queue_, {});
            retiring_ = true;
            lock.unlock();
            for (std::unique_ptr<Connection>& connection : closing) retire(std::move(connection));
            lock.lock();
            retiring_ = false;
            idle_.notify_all();
        }
    }

    static void retire(std::unique_ptr<Connection> connection) {
        sqlite3* db = connection->db.get();
        // Without waiting: a truncating checkpoint that waits for a relaunch's readers holds
        // off its writer meanwhile. Given up at once, it folds in what it can like a passive
        // one, and the relaunch's own checkpoints fold in the rest.
        sqlite3_busy_timeout(db, 0);
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<std::unique_ptr<Connection>> queue_;
    bool retiring_ = false;
    bool stopping_ = false;
    std::thread thread_;  // last: it starts once the rest is ready
};

// An entry whose value is computed from another's string when the batch is written.
struct DerivedOp {
    std::string ofKey;
    DerivedText derive;
};

// An owned string handed on: its whole text, and the edits made to it since (or to the text
// before, without one). The writer applies them to its copy of the string when the batch reaches
// it, and writes that copy; a batch the writer holds keeps its owned ops empty.
struct OwnedOp {
    std::optional<std::string> whole;
    std::vector<TextEdit> edits;
};

// The changes of one or more frames, reduced to their net effect: one operation per key,
// applied after an optional wipe. A key has either an op, a derived op or an owned op. A derived
// op's ofKey always has a string op or an owned op in the same batch: the store sets it in every
// frame that derives from it and sets the derived key itself before it changes ofKey otherwise,
// so every later frame that changes ofKey also replaces the derived op.
struct Batch {
    bool clearAll = false;
    std::unordered_map<std::string, std::optional<PrefValue>> ops;  // nullopt removes the key
    std::unordered_map<std::string, DerivedOp> derived;
    std::unordered_map<std::string, OwnedOp> owned;
    std::vector<LeaderboardScore> scores;  // a wipe of the entries leaves them

    bool empty() const {
        return !clearAll && ops.empty() && derived.empty() && owned.empty() && scores.empty();
    }

    void put(const std::string& key, std::optional<PrefValue> op) {
        if (!derived.empty()) derived.erase(key);
        if (!owned.empty()) owned.erase(key);
        ops.insert_or_assign(key, std::move(op));
    }

    void putDerived(const std::string& key, DerivedOp op) {
        ops.erase(key);
        owned.erase(key);
        derived.insert_or_assign(key, std::move(op));
    }

    OwnedOp& ownedOp(const std::string& key) {
        if (!ops.empty()) ops.erase(key);
        if (!derived.empty()) derived.erase(key);
        return owned[key];
    }

    // Applies a later batch on top; node handles move entries without reallocating them.
    void merge(Batch&& later) {
        scores.insert(scores.end(), later.scores.begin(), later.scores.end());
        later.scores.clear();
        if (later.clearAll) {
            later.scores = std::move(scores);
            *this = std::move(later);
            return;
        }
        for (auto it = later.ops.begin(); it != later.ops.end();) {
            if (!derived.empty()) derived.erase(it->first);
            if (!owned.empty()) owned.erase(it->first);
            auto result = ops.insert(later.ops.extract(it++));
            if (!result.inserted) result.position->second = std::move(result.node.mapped());
        }
        for (auto it = later.derived.begin(); it != later.derived.end();) {
            ops.erase(it->first);
            owned.erase(it->first);
            auto result = derived.insert(later.derived.extract(it++));
            if (!result.inserted) result.position->second = std::move(result.node.mapped());
        }
        for (auto it = later.owned.begin(); it != later.owned.end();) {
            ops.erase(it->first);
            derived.erase(it->first);
            auto result = owned.insert(later.owned.extract(it++));
            if (!result.inserted) result.position->second = std::move(result.node.mapped());
        }
    }
};

class SqliteBackend final : public StoreBackend {
public:
    explicit SqliteBackend(const fs::path& file)
        : name_(file.string()), c_(std::make_unique<Connection>()) {
        Closer::awaitCloses();
        open(file);
        writer_ = std::thread([this] { writerLoop(); });
    }

    ~SqliteBackend() override {
        {
            // The Closer folds the log in off this thread: a checkpoint that is running now
            // gives up, and the writer starts no other.
            std::lock_guard lock(mutex_);
            closing_ = true;
            if (checkpointing_) sqlite3_interrupt(c_->db.get());
        }
        flush(std::chrono::milliseconds{0});
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_one();
        writer_.join();
        // Whatever is still unsaved was reported; the connection closes elsewhere, and no
        // longer reaches this object.
        sqlite3_wal_hook(c_->db.get(), nullptr, nullptr);
        Closer::close(std::move(c_));
    }

    std::vector<std::pair<std::string, PrefValue>> loadAll() override { return std::move(loaded_); }

    void set(const std::string& key, const PrefValue& value) override {
        if (!mirrored_.empty()) mirrored_.erase(key);
        current_.put(key, value);
    }
    void remove(const std::string& key) override {
        if (!mirrored_.empty()) mirrored_.erase(key);
        current_.put(key, std::nullopt);
    }
    void removeAll() override {
        mirrored_.clear();
        current_.ops.clear();
        current_.derived.clear();
        current_.owned.clear();
        current_.clearAll = true;
    }
    void setOwned(const std::string& key, const std::string& text) override {
        OwnedOp& op = current_.ownedOp(key);
        op.whole = text;
        op.edits.clear();
        mirrored_.insert(key);
    }
    // The edits go to the writer, which applies them to its copy: the frame thread pays for
    // the bytes changed, not for the whole text.
    void editOwned(const std::string& key, const std::string& text,
                   std::vector<TextEdit>&& edits) override {
        if (!mirrored_.contains(key)) {
            setOwned(key, text);
            return;
        }
        OwnedOp& op = current_.ownedOp(key);
        if (op.edits.empty())
            op.edits = std::move(edits);
        else
            op.edits.insert(op.edits.end(), std::make_move_iterator(edits.begin()),
                            std::make_move_iterator(edits.end()));
    }
    // The frame thread's string may lag: the writer's copy takes the edits.
    bool followsEdits(const std::string& key) const override { return mirrored_.contains(key); }
    // Computed by the writer: the checksum of a long record costs the frame thread nothing.
    void setDerived(const std::string& key, const std::string& ofKey, const std::string& ofText,
                    const DerivedText& derive) override {
        const auto of = current_.ops.find(ofKey);
        if (current_.owned.contains(ofKey) || (of != current_.ops.end() && of->second &&
                                               std::holds_alternative<std::string>(*of->second)))
            current_.putDerived(key, {ofKey, derive});
        else
            set(key, derive(ofText));  // ofKey was set in an earlier frame: not this batch's
    }
    std::vector<LeaderboardScore> loadScores() override { return std::move(loadedScores_); }
    void addScore(const LeaderboardScore& score) override { current_.scores.push_back(score); }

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

    bool flush(std::chrono::milliseconds patience) override {
        endFrame();
        const auto deadline = Clock::now() + patience;
        std::unique_lock lock(mutex_);
        const std::uint64_t target = handedOn_;
        if (durable_ >= target) return true;
        // A failing writer retries at once, and then often while someone waits for it.
        const bool urge = tried_ < target || patience.count() > 0;
        if (urge) {
            ++waiting_;
            retryAt_ = Clock::now();
            wake_.notify_one();
        }
        done_.wait_until(lock, deadline, [&] { return durable_ >= target; });
        done_.wait(lock, [&] { return tried_ >= target; });
        if (urge) --waiting_;
        return durable_ >= target;
    }

    StoreStatus status() const override {
        std::lock_guard lock(mutex_);
        return status_;
    }

    std::vector<LogLine> takeReports() override {
        std::lock_guard lock(mutex_);
        return std::exchange(reports_, {});
    }

private:
    [[noreturn]] void failOpen(const std::string& reason) const {
        throw StoreError("cannot open store \"" + name_ + "\": " + reason);
    }

    std::string dbError() const {
        std::string text = sqlite3_errmsg(c_->db.get());
        if (const int err = sqlite3_system_errno(c_->db.get()); err != 0) {
            text += " (";
            text += std::strerror(err);
            text += ')';
        }
        return text;
    }

    // Why a write failed, in the player's words where SQLite's are vague.
    std::string writeTrouble(int rc) const {
        switch (rc & 0xff) {
            case SQLITE_BUSY:
            case SQLITE_LOCKED:
                return "it is locked by another process";
            case SQLITE_FULL:
                return "the disk is full";
            case SQLITE_IOERR:
            case SQLITE_READONLY:
            case SQLITE_CANTOPEN:
                // The system's reason is meaningful only after a failed system call.
                switch (lastSystemError()) {
                    case ENOSPC:
                    case EDQUOT:
                        return "the disk is full";
                    case EFBIG:
                        return "the file has reached the size limit";
                    case EROFS:
                        return "the file system is read-only";
                    case EACCES:
                    case EPERM:
                        return "the file is read-only";
                }
        }
        return dbError();
    }

    // The errno of the last failed system call on the file or its log. SQLite's own
    // sqlite3_system_errno reads errno later, after other calls may have changed it.
    int lastSystemError() const {
        sqlite3* db = c_->db.get();
        int err = 0;
        sqlite3_file* log = nullptr;
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK &&
            log && log->pMethods &&
            log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &err) == SQLITE_OK &&
            err != 0) {
            return err;
        }
        if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &err) == SQLITE_OK &&
            err != 0) {
            return err;
        }
        return sqlite3_system_errno(db);
    }

    Stmt prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(c_->db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
            SQLITE_OK) {
            failOpen(dbError());
        }
        return Stmt(stmt);
    }

    void execOrFail(const char* sql) {
        if (const int rc = sqlite3_exec(c_->db.get(), sql, nullptr, nullptr, nullptr);
            rc != SQLITE_OK) {
            failOpen(writeTrouble(rc));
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

    // SQLite opens what it cannot write read-only, and then fails on its log files with
    // reasons that miss the point ("No such file or directory").
    void checkWritable(const fs::path& file) const {
        const fs::path parent = file.parent_path().empty() ? "." : file.parent_path();
        const bool exists = access(file.c_str(), F_OK) == 0;
        struct statvfs fsInfo {};
        if (statvfs((exists ? file : parent).c_str(), &fsInfo) == 0 &&
            (fsInfo.f_flag & ST_RDONLY) != 0) {
            failOpen("the file system is read-only");
        }
        if (exists && access(file.c_str(), W_OK) != 0) {
            failOpen(errno == EROFS ? "the file system is read-only" : "the file is read-only");
        }
        // The log files live next to the store.
        if (access(parent.c_str(), W_OK) != 0) {
            failOpen("the folder \"" + parent.string() + "\" cannot be written");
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
        checkWritable(file);

        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(name_.c_str(), &raw,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE |
                                           SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_EXRESCODE,
                                       nullptr);
        c_->db.reset(raw);
        if (rc != SQLITE_OK) failOpen(raw ? writeTrouble(rc) : "out of memory");
        sqlite3_busy_timeout(c_->db.get(), kBusyTimeoutMs);

        // Reading comes first: a file that is not a store fails here, before anything has
        // written to it. An empty file reads as an empty database.
        const std::int64_t objects = readInt("SELECT count(*) FROM sqlite_master");
        const std::int64_t applicationId = readInt("PRAGMA application_id");
        // An empty database is adopted unless another application has marked it as its own.
        if ((objects > 0 || applicationId != 0) && applicationId != kApplicationId) {
            failOpen("it is a database of another application");
        }
        if (sqlite3_db_readonly(c_->db.get(), "main") == 1) failOpen("the file is read-only");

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
            c_->db.get(),
            [](void* self, sqlite3*, const char*, int pages) {
                static_cast<SqliteBackend*>(self)->walPages_ = pages;
                return SQLITE_OK;
            },
            this);

        c_->upsert = prepare(
            "INSERT INTO entries(key, value) VALUES(?1, ?2)"
            " ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        c_->remove = prepare("DELETE FROM entries WHERE key = ?1");
        c_->removeAll = prepare("DELETE FROM entries");
        c_->begin = prepare("BEGIN IMMEDIATE");
        c_->commit = prepare("COMMIT");
        c_->rollback = prepare("ROLLBACK");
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
        if (readInt("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = "
                    "'leaderboard'") == 0) {
            return;
        }
        Stmt scores = prepare("SELECT board, score FROM leaderboard");
        while ((rc = sqlite3_step(scores.get())) == SQLITE_ROW) {
            sqlite3_stmt* s = scores.get();
            loadedScores_.push_back(
                {std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)),
                             static_cast<std::size_t>(sqlite3_column_bytes(s, 0))),
                 sqlite3_column_int64(s, 1)});
        }
        if (rc != SQLITE_DONE) failOpen(dbError());
    }

    // SQLITE_OK when the statement ran.
    static int step(sqlite3_stmt* stmt) {
        const int rc = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
    }

    static void bindKey(sqlite3_stmt* stmt, const std::string& key) {
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    }

    int apply(const std::string& key, const std::optional<PrefValue>& op) {
        if (!op) {
            bindKey(c_->remove.get(), key);
            return step(c_->remove.get());
        }
        if (const auto* text = std::get_if<std::string>(&*op)) return applyText(key, *text);
        sqlite3_stmt* stmt = c_->upsert.get();
        bindKey(stmt, key);
        if (const auto* i = std::get_if<std::int32_t>(&*op))
            sqlite3_bind_int(stmt, 2, *i);
        else
            sqlite3_bind_double(stmt, 2, std::get<float>(*op));
        return step(stmt);
    }

    int applyText(const std::string& key, const std::string& text) {
        sqlite3_stmt* stmt = c_->upsert.get();
        bindKey(stmt, key);
        // A blob keeps every byte; text would invite encoding conversions.
        sqlite3_bind_blob(stmt, 2, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
        return step(stmt);
    }

    // A frame's batch joins pending_. Its owned ops change the writer's copies here, once, so
    // a commit that fails and is tried again writes the copies as they are by then.
    void absorb(Batch&& frame) {
        if (frame.clearAll) mirrors_.clear();
        if (!mirrors_.empty()) {
            for (const auto& op : frame.ops) mirrors_.erase(op.first);
        }
        for (auto& [key, op] : frame.owned) {
            std::string& mirror = mirrors_[key];
            if (op.whole) mirror = std::move(*op.whole);
            for (const TextEdit& edit : op.edits)
                mirror.replace(edit.at, edit.erased, edit.inserted);
            op = OwnedOp{};
        }
        pending_.merge(std::move(frame));
    }

    // The string a batch sets under the key, or nullptr.
    const std::string* textOf(const Batch& batch, const std::string& key) const {
        if (batch.owned.contains(key)) return &mirrors_.at(key);
        const auto of = batch.ops.find(key);
        return of == batch.ops.end() || !of->second ? nullptr
                                                    : std::get_if<std::string>(&*of->second);
    }

    // The table is made with the first score, so a store that never had a leaderboard keeps
    // its single table. Each board keeps its best kLeaderboardKept scores.
    int addScores(const std::vector<LeaderboardScore>& scores) {
        if (!c_->addScore) {
            int rc = sqlite3_exec(c_->db.get(),
                                  "CREATE TABLE IF NOT EXISTS leaderboard("
                                  "board TEXT NOT NULL, score INTEGER NOT NULL)",
                                  nullptr, nullptr, nullptr);
            if (rc == SQLITE_OK)
                rc = prepareOn(c_->addScore, "INSERT INTO leaderboard VALUES(?1, ?2)");
            if (rc == SQLITE_OK)
                rc = prepareOn(c_->pruneScores,
                               "DELETE FROM leaderboard WHERE board = ?1 AND rowid NOT IN ("
                               "SELECT rowid FROM leaderboard WHERE board = ?1"
                               " ORDER BY score DESC LIMIT ?2)");
            if (rc != SQLITE_OK) return rc;
        }
        int rc = SQLITE_OK;
        for (auto it = scores.begin(); rc == SQLITE_OK && it != scores.end(); ++it) {
            bindKey(c_->addScore.get(), it->board);
            sqlite3_bind_int64(c_->addScore.get(), 2, it->score);
            rc = step(c_->addScore.get());
            if (rc != SQLITE_OK) break;
            bindKey(c_->pruneScores.get(), it->board);
            sqlite3_bind_int64(c_->pruneScores.get(), 2,
                               static_cast<std::int64_t>(kLeaderboardKept));
            rc = step(c_->pruneScores.get());
        }
        return rc;
    }

    // A statement made on the writer thread, where failing to open is no longer an option.
    int prepareOn(Stmt& out, const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        const int rc =
            sqlite3_prepare_v3(c_->db.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr);
        out.reset(stmt);
        return rc;
    }

    // One transaction: the file holds either all of the batch or none of it. Empty, or why
    // it failed (taken before the rollback, which clears the reason).
    std::optional<std::string> commit(const Batch& batch) {
        int rc = step(c_->begin.get());
        if (rc == SQLITE_OK && batch.clearAll) rc = step(c_->removeAll.get());
        for (auto it = batch.ops.begin(); rc == SQLITE_OK && it != batch.ops.end(); ++it) {
            rc = apply(it->first, it->second);
        }
        for (auto it = batch.owned.begin(); rc == SQLITE_OK && it != batch.owned.end(); ++it) {
            rc = applyText(it->first, mirrors_.at(it->first));
        }
        for (auto it = batch.derived.begin(); rc == SQLITE_OK && it != batch.derived.end(); ++it) {
            const std::string* ofText = textOf(batch, it->second.ofKey);
            CORVEL_ASSERT(ofText, "a derived entry's source is set in its batch (see Batch)");
            if (ofText) rc = apply(it->first, it->second.derive(*ofText));
        }
        if (rc == SQLITE_OK && !batch.scores.empty()) rc = addScores(batch.scores);
        if (rc == SQLITE_OK) rc = step(c_->commit.get());
        if (rc == SQLITE_OK) return std::nullopt;
        std::string trouble = writeTrouble(rc);
        if (sqlite3_get_autocommit(c_->db.get()) == 0) step(c_->rollback.get());
        // The rollback may have taken a new table with it; the next try makes it again.
        c_->addScore.reset();
        c_->pruneScores.reset();
        return trouble;
    }

    // Frames are merged as they come; a failed commit keeps them all in pending_ and is tried
    // again after a while, with whatever frames came meanwhile.
    void writerLoop() {
        std::unique_lock lock(mutex_);
        for (;;) {
            const auto due = [this] {
                return stopping_ || !queue_.empty() || (failing_ && Clock::now() >= retryAt_);
            };
            if (failing_)
                wake_.wait_until(lock, retryAt_, due);
            else
                wake_.wait(lock, due);
            if (stopping_) return;
            std::vector<Batch> frames = std::exchange(queue_, {});
            const bool attempt = !failing_ || Clock::now() >= retryAt_;
            lock.unlock();

            for (Batch& frame : frames) absorb(std::move(frame));
            taken_ += frames.size();
            frames.clear();
            if (!attempt) {
                lock.lock();
                continue;
            }
            const std::uint64_t attempted = taken_;
            const std::optional<std::string> trouble = commit(pending_);
            if (!trouble) pending_ = Batch{};

            lock.lock();
            tried_ = attempted;
            settle(trouble);
            done_.notify_all();
            if (walPages_ >= kCheckpointPages && !closing_) {
                checkpointing_ = true;
                lock.unlock();
                checkpoint();
                lock.lock();
                checkpointing_ = false;
            }
        }
    }

    // The outcome of a commit; reported once when saving stops, and once when it resumes.
    void settle(const std::optional<std::string>& trouble) {
        const std::string store = "store \"" + name_ + "\": ";
        if (!trouble) {
            durable_ = tried_;
            if (failing_) {
                reports_.push_back(
                    {LogLevel::Info, store + "saving again; every kept change is on disk"});
            }
            failing_ = false;
            status_ = StoreStatus{};
            return;
        }
        if (!failing_) {
            reports_.push_back(
                {LogLevel::Error, store + "cannot save changes (kept for retry): " + *trouble});
        }
        failing_ = true;
        status_ = StoreStatus{false, *trouble};
        retryAt_ = Clock::now() + (waiting_ > 0 ? kUrgentRetryInterval : kRetryInterval);
    }

    void checkpoint() {
        walPages_ = 0;
        const int rc = sqlite3_wal_checkpoint_v2(c_->db.get(), nullptr, SQLITE_CHECKPOINT_PASSIVE,
                                                 nullptr, nullptr);
        // Busy: readers hold it off, the next one goes on. Interrupted: the store is closing.
        if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && rc != SQLITE_INTERRUPT) {
            std::lock_guard lock(mutex_);
            reports_.push_back(
                {LogLevel::Error, "store \"" + name_ + "\": checkpoint failed: " + dbError()});
        }
    }

    const std::string name_;
    std::unique_ptr<Connection> c_;
    std::vector<std::pair<std::string, PrefValue>> loaded_;
    std::vector<LeaderboardScore> loadedScores_;

    Batch current_;  // frame thread only
    // Frame thread only: the owned strings the writer keeps a copy of once it has taken the
    // frames handed on so far, so edits can go instead of the text.
    std::unordered_set<std::string> mirrored_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;  // the writer: frames queued, a retry is urged, or stopping
    std::condition_variable done_;  // flush: a commit finished, or failed
    std::vector<Batch> queue_;
    std::uint64_t handedOn_ = 0;  // frames queued so far
    std::uint64_t tried_ = 0;     // frames in a commit that has finished or failed
    std::uint64_t durable_ = 0;   // frames in the file
    int waiting_ = 0;             // flushes waiting for a failing writer
    bool stopping_ = false;
    bool closing_ = false;        // no checkpoint from now on
    bool checkpointing_ = false;  // the writer is in a checkpoint
    bool failing_ = false;
    Clock::time_point retryAt_;
    StoreStatus status_;
    std::vector<LogLine> reports_;

    // Writer thread only.
    Batch pending_;
    // The owned strings as last handed on, whether durable yet or not.
    std::unordered_map<std::string, std::string> mirrors_;
    std::uint64_t taken_ = 0;  // frames merged into pending_ so far
    int walPages_ = 0;
    std::thread writer_;
};

}  // namespace

std::unique_ptr<StoreBackend> openSqliteBackend(const std::filesystem::path& file) {
    return std::make_unique<SqliteBackend>(file);
}

}  // namespace corvel
