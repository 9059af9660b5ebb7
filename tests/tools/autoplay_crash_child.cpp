// Child process of the game crash test: plays a game folder on one store file by random
// answers until it is killed.
//
//   autoplay_crash_child <game folder> <store file> <seed>
//
// Loads the game, then waits for a line on standard input before it opens the store, so the
// test can have the next player loaded while the one before still plays; end of input ends
// it. Prints "playing" once it has advanced the deck past the state it started from and that
// state is in the store file, so the test kills it only while it plays, and every round plays
// however slowly a loaded machine runs it.

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "corvel/cards/CardStack.hpp"
#include "corvel/content/Autoplay.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/platform/JsonRecord.hpp"

namespace corvel {
namespace {

// More than a game over and the new game's first card take.
constexpr int kMaxFramesPerAnswer = 1000;
// How long the first advance may take to reach the file: the test's own reads of the file
// (and their checkpoints) may hold it a while on a loaded machine.
constexpr std::chrono::seconds kFlushPatience{20};

// Whether a whole line came before the end of input.
bool waitForGo() {
    char c = 0;
    while (read(STDIN_FILENO, &c, 1) == 1)
        if (c == '\n') return true;
    return false;
}

int run(const char* gameDir, const char* file, std::uint64_t seed) {
    const GameFolder game = GameFolder::load(gameDir);
    if (!waitForGo()) return 0;
    SessionOptions options;
    options.store = file;
    options.seed = seed;
    // A fly-out takes a few frames, so kills land before, during and after the answers.
    options.dt = 0.1f;
    options.dataDir = std::filesystem::path(file).parent_path();
    // The game's own chatter would only slow the run; errors stay visible.
    options.output = [](const std::string& line) {
        if (line.rfind("error:", 0) == 0) std::fprintf(stderr, "%s\n", line.c_str());
    };
    GameSession session(game, options);
    Autoplay autoplay(session, seed ^ 0x9e3779b97f4a7c15ULL);

    for (int frame = 0; !Autoplay::answerableCard(CardStack::instance); ++frame) {
        if (frame == kMaxFramesPerAnswer) {
            std::fprintf(stderr, "autoplay_crash_child: no card came on show\n");
            return 1;
        }
        session.frames(1);
    }
    const auto answerOne = [&] {
        if (autoplay.answerOne(kMaxFramesPerAnswer)) return true;
        std::fprintf(stderr, "autoplay_crash_child: no card to answer after %llu answers\n",
                     static_cast<unsigned long long>(autoplay.answers()));
        return false;
    };
    // The draws as the round found them. The deck is looked up each time: a game over may
    // bring in a new one.
    const std::string startDraws = toJsonText(CardStack::instance->cardDrawCount);
    while (toJsonText(CardStack::instance->cardDrawCount) == startDraws)
        if (!answerOne()) return 1;
    if (!session.world().store().flush(kFlushPatience)) {
        std::fprintf(stderr, "autoplay_crash_child: the store file takes no changes\n");
        return 1;
    }
    static constexpr char kPlaying[] = "playing\n";
    if (write(STDOUT_FILENO, kPlaying, sizeof kPlaying - 1) < 0) return 1;

    std::mt19937_64 pace(seed);
    for (;;) {
        if (!answerOne()) return 1;
        // Now and then the store's writer catches up, so single frames get committed as well
        // as runs of frames merged.
        if (pace() % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(pace() % 400));
    }
}

}  // namespace
}  // namespace corvel

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: autoplay_crash_child <game folder> <store file> <seed>\n");
        return 2;
    }
    try {
        return corvel::run(argv[1], argv[2], std::stoull(argv[3]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "autoplay_crash_child: %s\n", e.what());
        return 1;
    }
}
