#include <unistd.h>

#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// A world on an SQLite file store in a folder of its own, removed afterwards.
class FileStoreWorld {
public:
    FileStoreWorld() {
        static int runs = 0;
        folder_ =
            fs::temp_directory_path() /
            ("corvel-keystash-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++runs));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        WorldOptions options;
        options.store = std::make_shared<PrefsStore>(openSqliteBackend(folder_ / "prefs.sqlite"));
        world_.emplace(std::move(options));
    }
    ~FileStoreWorld() {
        world_.reset();  // flushes
        std::error_code ignored;
        fs::remove_all(folder_, ignored);
    }
    FileStoreWorld(const FileStoreWorld&) = delete;
    FileStoreWorld& operator=(const FileStoreWorld&) = delete;

    PrefsStore& store() { return world_->store(); }

private:
    fs::path folder_;
    std::optional<World> world_;
};

// About what a busy frame writes; closing frames keeps the writer's batches bounded.
constexpr std::size_t setsPerFrame = 40;

std::vector<std::string> statKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 64; ++i) keys.push_back("mayor_stat_" + std::to_string(i));
    return keys;
}

float statValue(std::size_t i) {
    return static_cast<float>(i % 1000) * 0.37f + 0.1f;
}

// Frame-thread cost of one scrambled float write: three digests and two entries handed to the
// store, with the frame commits it causes included.
void BM_KeystashSetFloat(benchmark::State& state) {
    FileStoreWorld world;
    const auto keys = statKeys();
    std::size_t i = 0;
    for (auto _ : state) {
        SecureKeystash::SetFloat(keys[i % keys.size()], statValue(i));
        if (++i % setsPerFrame == 0) world.store().endFrame();
    }
    world.store().endFrame();
}
BENCHMARK(BM_KeystashSetFloat)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// A checked read of an existing entry: three digests and the decode.
void BM_KeystashGetFloat(benchmark::State& state) {
    FileStoreWorld world;
    const auto keys = statKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) SecureKeystash::SetFloat(keys[i], statValue(i));
    world.store().endFrame();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(SecureKeystash::GetFloat(keys[i % keys.size()]));
        ++i;
    }
}
BENCHMARK(BM_KeystashGetFloat)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace corvel
