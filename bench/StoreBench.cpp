// What one frame of saving costs: the store against writing the same entries with one
// autocommit statement each, and against rewriting a JSON file. Every frame sets 40 entries
// of a 200-entry state (32-hex-digit keys, short scrambled values).
//
// Counters are per frame, in microseconds: frame_* is the time the frame thread spends,
// commit_* (the store only) the time from endFrame() until the frame is on disk. BM_StoreClose
// measures what closing a store costs the frame thread, its last frame included.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSupport.hpp"
#include "NaiveStores.hpp"
#include "corvel/platform/PrefsStore.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::micros;
using bench::Percentiles;
using bench::TempDir;

constexpr std::size_t kKeys = 200;
constexpr std::size_t kSetsPerFrame = 40;
constexpr std::size_t kFrameVariants = 64;

struct Workload {
    std::vector<std::string> keys;
    // values[f][i] goes to keys[(f * kSetsPerFrame + i) % kKeys] in frame f.
    std::vector<std::vector<std::string>> values;

    Workload() {
        std::mt19937_64 rng(42);
        for (std::size_t i = 0; i < kKeys; ++i) {
            char hex[33];
            std::snprintf(hex, sizeof hex, "%016llx%016llx", static_cast<unsigned long long>(rng()),
                          static_cast<unsigned long long>(rng()));
            keys.emplace_back(hex);
        }
        static constexpr char kAlphabet[] =
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        values.resize(kFrameVariants);
        for (auto& frame : values) {
            for (std::size_t i = 0; i < kSetsPerFrame; ++i) {
                std::string value(12 + rng() % 29, ' ');
                for (char& c : value) c = kAlphabet[rng() % 64];
                frame.push_back(std::move(value));
            }
        }
    }

    const std::string& key(std::size_t frame, std::size_t i) const {
        return keys[(frame * kSetsPerFrame + i) % kKeys];
    }
    const std::string& value(std::size_t frame, std::size_t i) const {
        return values[frame % kFrameVariants][i];
    }
};

const Workload& workload() {
    static const Workload w;
    return w;
}

// One frame's entries, handed on as one frame.
void writeFrame(PrefsStore& store, const Workload& w, std::size_t frame) {
    for (std::size_t i = 0; i < kSetsPerFrame; ++i)
        store.SetString(w.key(frame, i), w.value(frame, i));
    store.endFrame();
}

// The store on its SQLite file: the frame thread's part, then the wait until the writer has
// committed that frame, so every frame is measured against an idle writer as at 60 frames a
// second.
void BM_StoreFrame(benchmark::State& state) {
    const Workload& w = workload();
    TempDir dir;
    PrefsStore store(openSqliteBackend(dir.path() / "prefs.db"));
    for (const auto& key : w.keys) store.SetString(key, "initial");
    store.flush();

    Percentiles frameTimes(state.max_iterations), commitTimes(state.max_iterations);
    std::size_t frame = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        writeFrame(store, w, frame);
        const auto handedOn = Clock::now();
        store.flush();
        const auto committed = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(handedOn - start).count());
        frameTimes.add(micros(handedOn - start));
        commitTimes.add(micros(committed - handedOn));
        ++frame;
    }
    frameTimes.report(state, "frame");
    commitTimes.report(state, "commit");
}
BENCHMARK(BM_StoreFrame)->UseManualTime()->Iterations(5000)->Unit(benchmark::kMicrosecond);

// Frames back to back while the writer commits: the frame thread shares the queue's lock
// with a busy writer and frames get merged.
void BM_StoreFrameWriterBusy(benchmark::State& state) {
    const Workload& w = workload();
    TempDir dir;
    PrefsStore store(openSqliteBackend(dir.path() / "prefs.db"));
    for (const auto& key : w.keys) store.SetString(key, "initial");
    store.flush();

    Percentiles frameTimes(state.max_iterations);
    std::size_t frame = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        writeFrame(store, w, frame);
        const auto handedOn = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(handedOn - start).count());
        frameTimes.add(micros(handedOn - start));
        ++frame;
    }
    frameTimes.report(state, "frame");
    store.flush();
}
BENCHMARK(BM_StoreFrameWriterBusy)
    ->UseManualTime()
    ->Iterations(20000)
    ->Unit(benchmark::kMicrosecond);

// A store opened, played for a while (a log of some hundred pages), and closed: the frame
// thread's time from the last frame until the store is gone.
void BM_StoreClose(benchmark::State& state) {
    const Workload& w = workload();
    Percentiles closeTimes(state.max_iterations);
    for (auto _ : state) {
        TempDir dir;
        auto store = std::make_unique<PrefsStore>(openSqliteBackend(dir.path() / "prefs.db"));
        for (std::size_t frame = 0; frame < 300; ++frame) writeFrame(*store, w, frame);
        store->flush();
        writeFrame(*store, w, 300);
        const auto start = Clock::now();
        store.reset();
        const auto closed = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(closed - start).count());
        closeTimes.add(micros(closed - start));
    }
    closeTimes.report(state, "close");
}
BENCHMARK(BM_StoreClose)->UseManualTime()->Iterations(100)->Unit(benchmark::kMicrosecond);

void runAutocommit(benchmark::State& state, const char* pragmas) {
    const Workload& w = workload();
    TempDir dir;
    bench::AutocommitFile db(dir.path() / "prefs.db", pragmas);
    for (const auto& key : w.keys) db.set(key, "initial");

    Percentiles frameTimes(state.max_iterations);
    std::size_t frame = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (std::size_t i = 0; i < kSetsPerFrame; ++i) db.set(w.key(frame, i), w.value(frame, i));
        const auto done = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(done - start).count());
        frameTimes.add(micros(done - start));
        ++frame;
    }
    frameTimes.report(state, "frame");
}

// SQLite's defaults: rollback journal, synchronous FULL.
void BM_AutocommitDefaults(benchmark::State& state) {
    runAutocommit(state, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL");
}
BENCHMARK(BM_AutocommitDefaults)->UseManualTime()->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_AutocommitWal(benchmark::State& state) {
    runAutocommit(state, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL");
}
BENCHMARK(BM_AutocommitWal)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

// The whole state as one JSON file, rewritten each frame: write, fsync, rename.
void BM_JsonFile(benchmark::State& state) {
    const Workload& w = workload();
    TempDir dir;
    const fs::path file = dir.path() / "prefs.json";
    const fs::path temp = dir.path() / "prefs.json.tmp";
    nlohmann::json entries = nlohmann::json::object();
    for (const auto& key : w.keys) entries[key] = "initial";

    Percentiles frameTimes(state.max_iterations);
    std::size_t frame = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (std::size_t i = 0; i < kSetsPerFrame; ++i)
            entries[w.key(frame, i)] = w.value(frame, i);
        const std::string text = entries.dump();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
            ::fsync(fd) != 0 || ::close(fd) != 0 || std::rename(temp.c_str(), file.c_str()) != 0) {
            state.SkipWithError("writing the JSON file failed");
            break;
        }
        const auto done = Clock::now();
        state.SetIterationTime(std::chrono::duration<double>(done - start).count());
        frameTimes.add(micros(done - start));
        ++frame;
    }
    frameTimes.report(state, "frame");
}
BENCHMARK(BM_JsonFile)->UseManualTime()->Iterations(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace corvel
