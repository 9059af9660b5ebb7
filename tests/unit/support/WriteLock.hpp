/*
 * Opens an SQLite connection of its own on the file and holds the write lock from construction
 * until release() or destruction, whichever comes first.
 */
#pragma once

// Another program's connection holding a store file's write lock until released.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

namespace corvel::testsupport {

class WriteLock {
public:
    explicit WriteLock(const std::filesystem::path& file) {
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
        // IMMEDIATE takes the write lock right here; a plain BEGIN would leave it free until a
        // first write.
        EXPECT_EQ(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    }
    ~WriteLock() { release(); }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

    void release() {
        if (!db_) return;
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db_);
        db_ = nullptr;
    }

private:
    sqlite3* db_ = nullptr;
};

}  // namespace corvel::testsupport
