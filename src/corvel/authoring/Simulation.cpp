#include "corvel/authoring/Simulation.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "corvel/authoring/ReignPlayer.hpp"

namespace corvel {

namespace {

// A 64-bit mix (splitmix64's finaliser): neighbouring inputs give unrelated seeds.
std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

PlayerPlan planOf(const SimulationOptions& options, std::uint64_t player) {
    PlayerPlan plan;
    plan.worldSeed = mix(options.seed ^ mix(2 * player));
    plan.policySeed = mix(options.seed ^ mix(2 * player + 1));
    const std::uint64_t first = player * kReignsPerPlayer;
    plan.reigns = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(kReignsPerPlayer, options.games - first));
    plan.maxAnswers = options.maxAnswers;
    plan.policy = options.policy;
    return plan;
}

}  // namespace

SimulationTally simulate(const GameFolder& game, const SimulationOptions& options,
                         const std::function<void(const SimulationProgress&)>& onProgress) {
    using Clock = std::chrono::steady_clock;
    const auto started = Clock::now();
    const std::uint64_t players = (options.games + kReignsPerPlayer - 1) / kReignsPerPlayer;
    const auto jobs = static_cast<unsigned>(
        std::clamp<std::uint64_t>(options.jobs, 1, std::max<std::uint64_t>(players, 1)));

    // Each slot is written by the one thread that played the player, read after the joins.
    std::vector<std::optional<SimulationTally>> tallies(players);
    std::atomic<std::uint64_t> nextPlayer{0}, reignsDone{0}, answersDone{0};
    std::atomic<bool> failed{false};
    std::mutex mutex;  // guards failure and finished, and is the wait's
    std::exception_ptr failure;
    unsigned finished = 0;
    std::condition_variable finishedOne;

    const auto work = [&] {
        // Installed once for the players of this thread: every world only reads the templates
        // and assets, and keeps the scene build the first one made for the later game overs.
        std::optional<SharedInstall> shared;
        for (;;) {
            const std::uint64_t player = nextPlayer.fetch_add(1);
            if (player >= players || failed.load()) break;
            try {
                if (!shared) shared = game.installShared(builtinRegistry());
                ReignPlayer reigns(game, planOf(options, player), *shared);
                tallies[player] = reigns.play(reignsDone, answersDone);
            } catch (...) {
                const std::lock_guard lock(mutex);
                if (!failure) failure = std::current_exception();
                failed = true;
            }
        }
        const std::lock_guard lock(mutex);
        ++finished;
        finishedOne.notify_all();
    };
    std::vector<std::jthread> threads;
    for (unsigned i = 0; i < jobs; ++i) threads.emplace_back(work);

    const auto report = [&] {
        if (!onProgress) return;
        const std::chrono::duration<double> elapsed = Clock::now() - started;
        onProgress({reignsDone.load(), options.games, answersDone.load(), elapsed.count()});
    };
    {
        std::unique_lock lock(mutex);
        while (finished < jobs) {
            finishedOne.wait_for(lock, std::chrono::milliseconds(200));
            if (finished == jobs) break;
            lock.unlock();
            report();
            lock.lock();
        }
    }
    threads.clear();
    // The end, once, however short the run was.
    report();
    if (failure) std::rethrow_exception(failure);

    SimulationTally all;
    for (auto& tally : tallies)
        if (tally) all.merge(*tally);
    return all;
}

}  // namespace corvel
