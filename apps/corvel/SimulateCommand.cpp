/*
 * Adds the "simulate" subcommand, which has many reigns played and turns the tally into figures.
 * simulateGame copies the parsed arguments into SimulationOptions, runs simulate, and derives the
 * summary, the JSON file and the HTML page from the same figures, so the three agree. Results go
 * to standard output, while the progress bar goes to standard error and only when that is a
 * terminal. The bar is cleared before the summary is printed.
 */
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "Commands.hpp"
#include "corvel/authoring/Simulation.hpp"
#include "corvel/authoring/SimulationFigures.hpp"
#include "corvel/authoring/SimulationReport.hpp"

namespace corvel {

namespace {

// The initial values are the defaults of the options. games has no usable one: its option is
// required and starts at 1.
struct SimulateArgs {
    std::string game;
    std::uint64_t games = 0;
    // hardware_concurrency may return 0 when the number is not known; max turns that into one
    // thread.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    std::uint64_t seed = 1;
    SimulationPolicy policy = SimulationPolicy::random;
    std::uint32_t maxAnswers = 1000;
    std::string report;
    std::string json;
};

// A bar of kBarWidth cells with the share done, the rate and the time left, redrawn in place
// on standard error.
constexpr int kBarWidth = 30;

void drawProgress(const SimulationProgress& p) {
    // No games at all counts as done, which also avoids a division by zero.
    const double done = p.games ? static_cast<double>(p.reigns) / static_cast<double>(p.games) : 1;
    const int cells = static_cast<int>(done * kBarWidth);
    const double rate = p.seconds > 0 ? static_cast<double>(p.answers) / p.seconds : 0;
    std::string left = "--";
    // Until the first reign ends, done is 0 and the division below has no meaning, so "--" stays.
    if (p.reigns > 0 && p.reigns < p.games) {
        const double seconds = p.seconds / done * (1 - done);
        left = std::to_string(static_cast<long long>(seconds + 0.5)) + " s";
    } else if (p.reigns >= p.games) {
        left = "0 s";
    }
    // The carriage return goes back over the old bar, and the escape code at the end erases what a
    // longer line left behind. reigns must not exceed games: more cells than kBarWidth would make
    // the second string's length negative, which wraps to a huge size.
    std::fprintf(stderr, "\r[%s%s] %3d%%  %llu/%llu reigns  %.0f answers/s  %s left \x1b[K",
                 std::string(cells, '#').c_str(), std::string(kBarWidth - cells, '.').c_str(),
                 static_cast<int>(done * 100), static_cast<unsigned long long>(p.reigns),
                 static_cast<unsigned long long>(p.games), rate, left.c_str());
    std::fflush(stderr);
}

// false, with an error line, when the file can not be written.
bool writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Closed before the test, so that an error in writing out the last buffered bytes counts as
    // well. A failed open also shows in the stream's state.
    out.close();
    if (!out) {
        printFailure("could not write '" + path + "'");
        return false;
    }
    return true;
}

int simulateGame(const SimulateArgs& args) {
    const std::optional<GameFolder> game = loadGameOrReport(args.game);
    if (!game) return kExitUsage;
    SimulationOptions options;
    options.games = args.games;
    options.jobs = args.jobs;
    options.seed = args.seed;
    options.policy = args.policy;
    options.maxAnswers = args.maxAnswers;
    // Only a person watching needs the bar; a pipe or a file gets the results alone.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    SimulationTally tally;
    try {
        // Without a terminal an empty std::function is passed in place of the bar.
        tally =
            simulate(*game, options,
                     terminal ? drawProgress : std::function<void(const SimulationProgress&)>{});
    } catch (const StoreError& e) {
        // Leaves the bar as it stood and puts the error on a line of its own.
        if (terminal) std::fputs("\n", stderr);
        printFailure(e.what());
        return kExitFailure;
    }
    if (terminal) std::fputs("\r\x1b[K", stderr);
    const auto figures = simulationFigures(tally, options, game->info().name);
    std::cout << simulationSummary(figures);
    // The summary is already out when a file fails. The JSON comes first, and its failure skips
    // the report.
    if (!args.json.empty() && !writeFile(args.json, figures.dump(2) + "\n")) return kExitFailure;
    if (!args.report.empty() && !writeFile(args.report, simulationReport(figures)))
        return kExitFailure;
    return kExitOk;
}

}  // namespace

void addSimulateCommand(CLI::App& app, int& status) {
    auto args = std::make_shared<SimulateArgs>();
    CLI::App* cmd =
        app.add_subcommand("simulate", "play many reigns headless and report the game's balance");
    cmd->add_option("game", args->game, "the game folder")->required();
    cmd->add_option("--games", args->games, "how many reigns to play")
        ->required()
        ->check(CLI::Range(std::uint64_t{1}, std::uint64_t{100'000'000}));
    cmd->add_option("--jobs", args->jobs, "threads, each playing in a world of its own")
        ->capture_default_str()
        ->check(CLI::Range(1u, 1024u));
    cmd->add_option("--seed", args->seed, "the seed of the run")->capture_default_str();
    // The names a user may type, in any case of letters, and the values they turn into.
    const std::map<std::string, SimulationPolicy> policies = {
        {"random", SimulationPolicy::random}, {"cautious", SimulationPolicy::cautious}};
    // default_str only sets the text shown in the help; the value used comes from SimulateArgs, so
    // the two have to be changed together.
    cmd->add_option("--policy", args->policy, "how the players answer: random or cautious")
        ->transform(CLI::CheckedTransformer(policies, CLI::ignore_case))
        ->default_str("random");
    cmd->add_option("--max-answers", args->maxAnswers,
                    "answers after which a reign is ended and counted as unfinished")
        ->capture_default_str()
        ->check(CLI::Range(1u, 100'000'000u));
    cmd->add_option("--report", args->report, "write the figures as an HTML page with plots");
    cmd->add_option("--json", args->json, "write the figures as JSON");
    cmd->footer(
        "Reigns are played on in-memory stores by players of 20 reigns each, every player in\n"
        "a world of its own, so nothing of the game's own store is touched. The random policy\n"
        "answers uniformly among the answers a card allows; the cautious one takes the answer\n"
        "whose previewed changes keep the values farthest from the limits that end the reign.\n"
        "The figures are the same for a seed whatever --jobs is. A progress bar is drawn on\n"
        "standard error when it is a terminal.\n"
        "Exit status: 0 when the run finished, 1 when it failed, 2 for bad usage or a game\n"
        "that can not be loaded.");
    cmd->callback([args, &status] { status = simulateGame(*args); });
}

}  // namespace corvel
