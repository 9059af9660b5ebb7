#pragma once

#include <cstdint>
#include <random>

namespace corvel {

// One seeded source per world, so a run with the same seed replays exactly.
class Random {
public:
    explicit Random(std::uint64_t seed = 0) { this->seed(seed); }
    // Both halves of the seed count.
    void seed(std::uint64_t seed) {
        std::seed_seq sequence{static_cast<std::uint32_t>(seed),
                               static_cast<std::uint32_t>(seed >> 32)};
        engine_.seed(sequence);
    }

    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [min, max], both ends included.
    float Range(float min, float max);
    // Uniform in [0, 1], both ends included.
    float value();

private:
    std::mt19937 engine_;
};

}  // namespace corvel
