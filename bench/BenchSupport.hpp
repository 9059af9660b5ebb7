#pragma once

// Pieces the benchmarks share: a scratch folder, and per-sample timing reported as counters.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace corvel::bench {

using Clock = std::chrono::steady_clock;

// A fresh folder next to the system's other temporary files, removed with the benchmark.
class TempDir {
public:
    TempDir() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("corvel-bench-" + std::to_string(getpid()) + "-" + std::to_string(++counter));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Samples in microseconds, reported as <name>_p50_us, <name>_p99_us and <name>_max_us.
class Percentiles {
public:
    explicit Percentiles(std::size_t expected) { samples_.reserve(expected); }
    void add(double us) { samples_.push_back(us); }
    void report(benchmark::State& state, const std::string& name) {
        if (samples_.empty()) return;
        std::sort(samples_.begin(), samples_.end());
        const auto at = [&](double q) {
            return samples_[static_cast<std::size_t>(q * static_cast<double>(samples_.size() - 1))];
        };
        state.counters[name + "_p50_us"] = at(0.50);
        state.counters[name + "_p99_us"] = at(0.99);
        state.counters[name + "_max_us"] = samples_.back();
    }

private:
    std::vector<double> samples_;
};

}  // namespace corvel::bench
