#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <iostream>
#include <memory>
#include <optional>
#include <random>

#include "Commands.hpp"
#include "TerminalGame.hpp"
#include "corvel/content/GameFolder.hpp"

namespace corvel {

namespace {

struct PlayArgs {
    std::string game;
    std::string store;
    std::uint64_t seed = 0;
};

volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int) {
    interrupted = 1;
}

// Keys one by one without echo while the game runs; the terminal as it was afterwards, also
// after Ctrl-C, which ends the game like q.
class RawTerminal {
public:
    RawTerminal() {
        if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
        termios raw = saved_;
        raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        raw.c_cc[VMIN] = 0;
        raw.c_cc[VTIME] = 0;
        active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
        std::signal(SIGINT, onInterrupt);
        std::signal(SIGTERM, onInterrupt);
        std::cout << "\x1b[?25l" << std::flush;  // no cursor over the card
    }
    ~RawTerminal() {
        if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
        std::cout << "\x1b[?25h" << std::flush;
    }
    RawTerminal(const RawTerminal&) = delete;
    RawTerminal& operator=(const RawTerminal&) = delete;

private:
    termios saved_{};
    bool active_ = false;
};

// Whatever the terminal has sent within `timeoutMs`; nullopt once input has ended.
std::optional<std::string> readInput(int timeoutMs) {
    pollfd fd{STDIN_FILENO, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0) return std::string();
    char buffer[64];
    const ssize_t n = read(STDIN_FILENO, buffer, sizeof buffer);
    if (n == 0) return std::nullopt;
    return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
}

// At the frame rate of a phone, redrawing only when the screen changes.
void playInteractive(TerminalGame& game) {
    using Clock = std::chrono::steady_clock;
    constexpr auto kFrame = std::chrono::microseconds(16667);
    RawTerminal terminal;
    TerminalKeyDecoder decoder;
    std::string drawn;
    auto last = Clock::now();
    while (!interrupted) {
        const auto waited = Clock::now() - last;
        const int timeoutMs = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(kFrame - waited).count());
        const std::optional<std::string> input = readInput(std::max(timeoutMs, 0));
        if (!input) return;
        for (TerminalKey key : decoder.feed(*input)) {
            if (key == TerminalKey::Quit) return;
            game.press(key);
        }
        const auto now = Clock::now();
        if (now - last >= kFrame) {
            // A stalled terminal must not make the game jump: at most a tenth of a second.
            game.frame(std::min(std::chrono::duration<float>(now - last).count(), 0.1f));
            last = now;
        }
        const std::string screen = game.screen();
        if (screen != drawn) {
            std::cout << "\x1b[H\x1b[2J" << screen << std::flush;
            drawn = screen;
        }
    }
}

// Keys from a pipe or a file: every key is played out and the screen that follows printed,
// so a session can be scripted and compared. Each screen is flushed, so a program that sends
// the keys can read it before it sends the next.
void playScripted(TerminalGame& game) {
    constexpr float kAfterKey = 0.5f;
    TerminalKeyDecoder decoder;
    game.settle(kAfterKey);
    std::cout << game.screen() << std::flush;
    while (const std::optional<std::string> input = readInput(-1)) {
        for (TerminalKey key : decoder.feed(*input)) {
            if (key == TerminalKey::Quit) return;
            game.press(key);
            game.settle(kAfterKey);
            std::cout << '\n' << game.screen() << std::flush;
        }
    }
}

int play(const PlayArgs& args, const CLI::App& cmd) {
    std::optional<GameFolder> folder;
    try {
        folder.emplace(GameFolder::load(args.game));
    } catch (const ContentError& e) {
        printFailure(e.what());
        return kExitUsage;
    }
    SessionOptions options;
    options.store = args.store;
    options.dt = 1.0f / 60;
    options.seed = cmd.count("--seed") ? args.seed : std::random_device{}();
    const bool interactive = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    std::string lost;
    try {
        TerminalGame game(*folder, options);
        if (interactive)
            playInteractive(game);
        else
            playScripted(game);
        lost = game.quit();
    } catch (const StoreError& e) {
        printFailure(e.what());
        return kExitFailure;
    }
    std::cout << std::flush;
    if (!lost.empty()) {
        printFailure(lost);
        return kExitFailure;
    }
    return kExitOk;
}

}  // namespace

void addPlayCommand(CLI::App& app, int& status) {
    auto args = std::make_shared<PlayArgs>();
    CLI::App* cmd = app.add_subcommand(
        "play", "play a game in the terminal (arrow keys; keys from a pipe are played in turn)");
    cmd->add_option("game", args->game, "the game folder")->required();
    cmd->add_option("--store", args->store, "store file, or :memory:");
    cmd->add_option("--seed", args->seed, "seed of the random source (a new one when left out)");
    cmd->callback([args, cmd, &status] { status = play(*args, *cmd); });
}

}  // namespace corvel
