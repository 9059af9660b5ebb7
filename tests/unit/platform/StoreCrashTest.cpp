// Kills a process that writes frames to a store at random moments and checks that the file
// always holds the state at the end of one frame. The writer is tests/tools/
// store_crash_writer.cpp; its header comment describes the entries checked here.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "../../tools/StoreStateHash.hpp"
#include "ChildProcess.hpp"
#include "TempDir.hpp"
#include "corvel/platform/PrefsStore.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using State = std::map<std::string, PrefValue>;

constexpr int kKills = 200;
// How long a writer runs after it has handed on its first frame.
constexpr int kMaxRunMicros = 12000;
// Every few rounds the test reopens the file through the store. Closing the store checkpoints
// the log; in the other rounds the log grows until the writer checkpoints, so some kills land
// in a checkpoint.
constexpr int kReopenEvery = 20;

using testsupport::TempDir;

// A writer of frames; it prints "running" once its first frame is handed on.
testsupport::ChildProcess startWriter(const fs::path& file, std::uint64_t seed) {
    return testsupport::ChildProcess({CORVEL_CRASH_WRITER, file.string(), std::to_string(seed)},
                                     false);
}

// The file as SQLite itself sees it, without going through the store.
class RawFile {
public:
    explicit RawFile(const fs::path& file) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            throw std::runtime_error("cannot open " + file.string() + ": " + sqlite3_errmsg(db_));
        }
        // Leaves the log for the next writer instead of folding it into the file.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    ~RawFile() { sqlite3_close(db_); }
    RawFile(const RawFile&) = delete;
    RawFile& operator=(const RawFile&) = delete;

    std::vector<std::string> column(const char* sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* stmt = prepare(sql);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            rows.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        }
        finish(stmt, rc);
        return rows;
    }

    State entries() {
        State state;
        sqlite3_stmt* stmt = prepare("SELECT key, value FROM entries");
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string key(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                            static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
            switch (sqlite3_column_type(stmt, 1)) {
                case SQLITE_INTEGER:
                    state.emplace(key, static_cast<std::int32_t>(sqlite3_column_int64(stmt, 1)));
                    break;
                case SQLITE_FLOAT:
                    state.emplace(key, static_cast<float>(sqlite3_column_double(stmt, 1)));
                    break;
                case SQLITE_BLOB: {
                    const auto* bytes = static_cast<const char*>(sqlite3_column_blob(stmt, 1));
                    const auto size = static_cast<std::size_t>(sqlite3_column_bytes(stmt, 1));
                    state.emplace(key, size == 0 ? std::string() : std::string(bytes, size));
                    break;
                }
                default:
                    throw std::runtime_error("entry \"" + key + "\" is neither kind");
            }
        }
        finish(stmt, rc);
        return state;
    }

private:
    sqlite3_stmt* prepare(const char* sql) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) != SQLITE_OK) {
            throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db_));
        }
        return stmt;
    }
    static void finish(sqlite3_stmt* stmt, int rc) {
        sqlite3_finalize(stmt);
        if (rc != SQLITE_DONE) {
            throw std::runtime_error(std::string("reading failed: ") + sqlite3_errstr(rc));
        }
    }

    sqlite3* db_ = nullptr;
};

std::int32_t intOf(const State& state, const std::string& key) {
    const auto it = state.find(key);
    const auto* value = it == state.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
    return value ? *value : -1;
}

// The frame that wrote an entry, when the entry says so.
std::optional<std::int32_t> writtenBy(const PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return *i / 16;
    if (const auto* s = std::get_if<std::string>(&value)) {
        if (const auto colon = s->find(':'); colon != std::string::npos) {
            return std::stoi(s->substr(0, colon));
        }
    }
    return std::nullopt;
}

// Whether the entries are exactly those the writer left at the end of one frame.
::testing::AssertionResult isOneFrame(const State& state) {
    if (state.empty()) return ::testing::AssertionSuccess();  // before the first frame
    const std::int32_t frame = intOf(state, "frame");
    auto failure = ::testing::AssertionFailure();
    failure << state.size() << " entries, \"frame\" " << frame << ":";
    bool ok = true;

    std::size_t others = 0;
    StateHash hash;
    for (const auto& [key, value] : state) {
        if (key != "count" && key != "check") ++others;
        if (key != "check") hash.add(key, value);
        const auto by = key == "frame" || key == "count" ? std::nullopt : writtenBy(value);
        if (by && *by > frame) {
            ok = false;
            failure << "\n  \"" << key << "\" was written by the later frame " << *by;
        }
    }
    if (intOf(state, "count") != static_cast<std::int32_t>(others)) {
        ok = false;
        failure << "\n  \"count\" says " << intOf(state, "count") << " entries, there are "
                << others;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash.value()));
    const auto check = state.find("check");
    const auto* stored = check == state.end() ? nullptr : std::get_if<std::string>(&check->second);
    if (!stored || *stored != hex) {
        ok = false;
        failure << "\n  \"check\" is " << (stored ? *stored : "missing") << ", the entries hash to "
                << hex;
    }
    return ok ? ::testing::AssertionSuccess() : failure;
}

TEST(StoreCrashTest, AKilledWriterLeavesTheStateAtTheEndOfOneFrame) {
    TempDir dir;
    const fs::path file = dir.path() / "store.db";
    std::mt19937_64 rng(0x5eed);
    std::int32_t lastFrame = 0;
    int advanced = 0;

    for (int round = 0; round < kKills; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        {
            testsupport::ChildProcess writer = startWriter(file, rng());
            ASSERT_TRUE(writer.waitForLine("running\n", 30000));
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % kMaxRunMicros));
            ASSERT_TRUE(writer.kill());
        }

        State state;
        {
            RawFile raw(file);
            ASSERT_EQ(raw.column("PRAGMA integrity_check"), std::vector<std::string>{"ok"});
            ASSERT_EQ(raw.column("SELECT name FROM sqlite_master"),
                      std::vector<std::string>{"entries"});
            state = raw.entries();
        }
        ASSERT_TRUE(isOneFrame(state));

        const std::int32_t frame = state.empty() ? 0 : intOf(state, "frame");
        ASSERT_GE(frame, lastFrame) << "a committed frame was lost";
        if (frame > lastFrame) ++advanced;
        lastFrame = frame;

        if (round % kReopenEvery == kReopenEvery - 1) {
            PrefsStore store(openSqliteBackend(file));
            ASSERT_EQ(State(store.entries().begin(), store.entries().end()), state);
        }
    }
    // Without commits during the runs, the checks above would hold trivially.
    EXPECT_GE(advanced, kKills / 10) << "frames reached " << lastFrame;
    RecordProperty("frames", lastFrame);
    RecordProperty("roundsThatCommitted", advanced);
}

}  // namespace
}  // namespace corvel
