#pragma once

#include <cstdint>
#include <functional>

#include "corvel/authoring/SimulationTally.hpp"
#include "corvel/content/GameFolder.hpp"

namespace corvel {

struct SimulationOptions {
    std::uint64_t games = 100;
    unsigned jobs = 1;
    std::uint64_t seed = 1;
    SimulationPolicy policy = SimulationPolicy::random;
    // A reign still running after this many answers is ended and counted as unfinished.
    std::uint32_t maxAnswers = 1000;
};

// How far a run is; reported from the calling thread.
struct SimulationProgress {
    std::uint64_t reigns = 0;
    std::uint64_t games = 0;
    std::uint64_t answers = 0;
    double seconds = 0;
};

// Reigns are played by players of kReignsPerPlayer reigns each, every player in a world of its
// own with seeds drawn from the run's seed and its number; the players are shared out to the
// jobs and their tallies merged in player order. So the results depend on the seed, never on
// the number of jobs.
constexpr std::uint32_t kReignsPerPlayer = 20;

// Plays options.games reigns of the game on `jobs` threads and returns their counts.
// onProgress, when given, is called on this thread a few times a second and once at the end.
// A failure of a player (a store that can not open, say) is thrown here once all have stopped.
SimulationTally simulate(const GameFolder& game, const SimulationOptions& options,
                         const std::function<void(const SimulationProgress&)>& onProgress = {});

}  // namespace corvel
