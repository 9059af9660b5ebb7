#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <string_view>
#include <vector>

#include "Commands.hpp"
#include "TerminalGame.hpp"
#include "corvel/content/GameFolder.hpp"
#include "corvel/content/GameSession.hpp"

namespace corvel {

namespace {

namespace fs = std::filesystem;

struct PlayArgs {
    std::string game;
    std::string store;
    std::uint64_t seed = 0;
    bool verbose = false;
};

// The signal that ends the game, 0 while none has.
volatile std::sig_atomic_t interrupted = 0;

void onInterrupt(int signal) {
    interrupted = signal;
}

// The game's log lines while it is played: never in the frame. Information lines only when
// verbose. Keys from a pipe: standard error at once. On a terminal, where standard error
// would write over the frame: a file beside the store, or, for a store in memory, standard
// error once the game has left the screen.
class PlayLog {
public:
    PlayLog(bool verbose, bool interactive, fs::path file)
        : verbose_(verbose), interactive_(interactive), file_(std::move(file)) {}
    PlayLog(const PlayLog&) = delete;
    PlayLog& operator=(const PlayLog&) = delete;

    void write(const std::string& line) {
        if (!verbose_ && line.starts_with("info: ")) return;
        if (!interactive_) {
            std::cerr << line << '\n';
            return;
        }
        if (!file_.empty()) {
            if (!out_.is_open()) out_.open(file_, std::ios::app);
            if (out_ << line << '\n' << std::flush) {
                ++inFile_;
                return;
            }
        }
        // No file, or one that can not be written: the line waits for standard error.
        held_.push_back(line);
    }

    // After the game has left the screen.
    void finish() {
        for (const std::string& line : held_) std::cerr << line << '\n';
        held_.clear();
        if (inFile_ > 0)
            std::cerr << inFile_ << (inFile_ == 1 ? " log line" : " log lines") << " written to "
                      << file_.string() << '\n';
        inFile_ = 0;
    }

private:
    bool verbose_;
    bool interactive_;
    fs::path file_;
    std::ofstream out_;
    std::vector<std::string> held_;
    int inFile_ = 0;
};

// The log file beside a store file: "prefs.sqlite" is kept with "prefs.log".
fs::path logFileBeside(const std::string& store, const GameInfo& info) {
    if (store == ":memory:") return {};
    const fs::path file =
        store.empty() ? defaultDataDir(info.name) / "prefs.sqlite" : fs::path(store);
    return fs::path(file).replace_extension(".log");
}

// Keys one by one without echo on the terminal's alternate screen while the game runs; the
// terminal as it was afterwards, also after Ctrl-C.
class RawTerminal {
public:
    RawTerminal() {
        if (tcgetattr(STDIN_FILENO, &saved_) == 0) {
            termios raw = saved_;
            raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
            raw.c_cc[VMIN] = 0;
            raw.c_cc[VTIME] = 0;
            active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
        }
        std::signal(SIGINT, onInterrupt);
        std::signal(SIGTERM, onInterrupt);
        std::signal(SIGHUP, onInterrupt);
        std::cout << "\x1b[?1049h\x1b[?25l" << std::flush;  // alternate screen, no cursor
    }
    ~RawTerminal() {
        std::cout << "\x1b[?25h\x1b[?1049l" << std::flush;
        if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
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

// Over the last screen in place, row by row, so the terminal never shows a cleared one.
void draw(const std::string& screen) {
    std::string out = "\x1b[H";
    std::size_t at = 0;
    while (true) {
        const std::size_t end = screen.find('\n', at);
        out += screen.substr(at, end - at) + "\x1b[K";
        if (end == std::string::npos) break;
        out += '\n';
        at = end + 1;
    }
    std::cout << out << "\x1b[J" << std::flush;
}

bool terminalHasColour() {
    const char* noColour = std::getenv("NO_COLOR");
    const char* term = std::getenv("TERM");
    return !(noColour && *noColour) && term && *term && std::string_view(term) != "dumb";
}

// At the frame rate of a phone, redrawing only when the screen changes. The exit status:
// 0 when the player quits or input ends, 128 + the signal that ended the game.
int playInteractive(TerminalGame& game) {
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
        if (!input) return kExitOk;
        for (TerminalKey key : decoder.feed(*input)) {
            if (key == TerminalKey::Quit) return kExitOk;
            game.press(key);
        }
        const auto now = Clock::now();
        if (now - last >= kFrame) {
            // A stalled terminal must not make the game jump: at most a tenth of a second.
            game.frame(std::min(std::chrono::duration<float>(now - last).count(), 0.1f));
            last = now;
        }
        if (game.quitRequested()) return kExitOk;
        if (!game.showable()) continue;
        const std::string screen = game.screen();
        if (screen != drawn) {
            draw(screen);
            drawn = screen;
        }
    }
    return 128 + interrupted;
}

// Keys from a pipe or a file: every key is played out and the screen that follows printed,
// so a session can be scripted and compared. Each screen is flushed, so a program that sends
// the keys can read it before it sends the next.
void playScripted(TerminalGame& game) {
    constexpr float kAfterKey = 0.5f;
    TerminalKeyDecoder decoder;
    game.settle(kAfterKey);
    std::cout << game.screen() << '\n' << std::flush;
    while (const std::optional<std::string> input = readInput(-1)) {
        for (TerminalKey key : decoder.feed(*input)) {
            if (key == TerminalKey::Quit) return;
            game.press(key);
            game.settle(kAfterKey);
            std::cout << '\n' << game.screen() << '\n' << std::flush;
            if (game.quitRequested()) return;
        }
    }
}

int play(const PlayArgs& args, const CLI::App& cmd) {
    const std::optional<GameFolder> folder = loadGameOrReport(args.game);
    if (!folder) return kExitUsage;
    const bool interactive = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    PlayLog log(args.verbose, interactive, logFileBeside(args.store, folder->info()));
    SessionOptions options;
    options.store = args.store;
    options.dt = 1.0f / 60;
    options.seed = cmd.count("--seed") ? args.seed : std::random_device{}();
    std::string lost;
    options.output = [&log](const std::string& line) { log.write(line); };
    int status = kExitOk;
    try {
        TerminalGame game(*folder, options, interactive && terminalHasColour());
        if (interactive)
            status = playInteractive(game);
        else
            playScripted(game);
        lost = game.quit();
    } catch (const StoreError& e) {
        log.finish();
        printFailure(e.what());
        return kExitFailure;
    }
    log.finish();
    std::cout << std::flush;
    if (!lost.empty()) {
        printFailure(lost);
        return kExitFailure;
    }
    return status;
}

}  // namespace

void addPlayCommand(CLI::App& app, int& status) {
    auto args = std::make_shared<PlayArgs>();
    CLI::App* cmd = app.add_subcommand(
        "play", "play a game in the terminal (arrow keys; keys from a pipe are played in turn)");
    cmd->add_option("game", args->game, "the game folder")->required();
    cmd->add_option("--store", args->store, "store file, or :memory:");
    cmd->add_option("--seed", args->seed, "seed of the random source (a new one when left out)");
    cmd->add_flag("--verbose", args->verbose, "also the game's information lines (standard error)");
    cmd->footer(
        "Left and right choose an answer (up and down too on a card with four), the same arrow\n"
        "again gives it, Space takes the choice back, q quits; the game resumes at the next\n"
        "launch. Warnings and errors go to standard error; on a terminal, to a .log file beside\n"
        "the store. Exit status: 0 when quit, 130 after Ctrl-C, 1 when the store fails, 2 when\n"
        "the game can not be loaded.");
    cmd->callback([args, cmd, &status] { status = play(*args, *cmd); });
}

}  // namespace corvel
