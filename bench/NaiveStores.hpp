#pragma once

// The ways of saving a game that the store is measured against: one autocommit SQLite
// statement per change, and one JSON file of every entry rewritten (write, fsync, rename) per
// change.

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <utility>

namespace corvel::bench {

// One autocommit upsert per entry on the frame thread, into the same table as the store's.
class AutocommitFile {
public:
    AutocommitFile(const std::filesystem::path& file, const char* pragmas) {
        if (sqlite3_open(file.c_str(), &db_) != SQLITE_OK) fail("open");
        exec(pragmas);
        exec("CREATE TABLE entries(key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID");
        if (sqlite3_prepare_v2(db_,
                               "INSERT INTO entries(key, value) VALUES(?1, ?2)"
                               " ON CONFLICT(key) DO UPDATE SET value = excluded.value",
                               -1, &upsert_, nullptr) != SQLITE_OK) {
            fail("prepare");
        }
    }
    ~AutocommitFile() {
        sqlite3_finalize(upsert_);
        sqlite3_close(db_);
    }
    AutocommitFile(const AutocommitFile&) = delete;
    AutocommitFile& operator=(const AutocommitFile&) = delete;

    void set(const std::string& key, const std::string& value) {
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_blob(upsert_, 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        if (sqlite3_step(upsert_) != SQLITE_DONE) fail("upsert");
        sqlite3_reset(upsert_);
    }

private:
    void exec(const char* sql) {
        if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
    }
    [[noreturn]] void fail(const std::string& what) {
        throw std::runtime_error(what + ": " + sqlite3_errmsg(db_));
    }

    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
};

// Every entry in one JSON file, written whole at each change through a temporary file that is
// synced and renamed over it, so the file is always one complete state.
class JsonFileStore {
public:
    // Starts from `entries` without writing them.
    JsonFileStore(const std::filesystem::path& file, std::map<std::string, std::string> entries)
        : file_(file), temp_(file.string() + ".tmp"), entries_(std::move(entries)) {}

    void set(const std::string& key, const std::string& value) {
        entries_[key] = value;
        const std::string text = nlohmann::json(entries_).dump();
        const int fd = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const bool written =
            fd >= 0 && ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
            ::fsync(fd) == 0;
        if (fd >= 0 && ::close(fd) != 0) throw std::runtime_error("closing " + temp_.string());
        if (!written || std::rename(temp_.c_str(), file_.c_str()) != 0)
            throw std::runtime_error("writing " + file_.string());
    }

private:
    std::filesystem::path file_, temp_;
    std::map<std::string, std::string> entries_;
};

}  // namespace corvel::bench
