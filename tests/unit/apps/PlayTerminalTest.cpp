// The terminal game on a real terminal (a pseudo-terminal of 80 by 24), as a player meets it:
// what is drawn, keys typed faster than the frames, and Ctrl-C.

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CorvelProcess.hpp"

namespace {

const std::string kDemo = std::string(CORVEL_TEST_DIR) + "/../games/demo";

// `corvel play` of the demo on a terminal of its own.
class PlayOnATerminal : public testing::Test {
protected:
    // `corvel play` of the game (the demo by default) with these options after its folder.
    void launch(std::vector<std::string> options, const std::string& game = kDemo) {
        winsize size{};
        size.ws_row = 24;
        size.ws_col = 80;
        std::vector<std::string> args = {CORVEL_BINARY, "play", game, "--seed", "3"};
        args.insert(args.end(), options.begin(), options.end());
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        pid_ = forkpty(&terminal_, nullptr, nullptr, &size);
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            setenv("TERM", "xterm", 1);
            execv(CORVEL_BINARY, argv.data());
            _exit(127);
        }
    }
    void TearDown() override {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (terminal_ >= 0) close(terminal_);
    }

    // What the game has drawn within a tenth of a second; false once the terminal is closed.
    bool readSome() {
        pollfd fd{terminal_, POLLIN, 0};
        if (poll(&fd, 1, 100) <= 0) return true;
        char buffer[4096];
        const ssize_t n = read(terminal_, buffer, sizeof buffer);
        if (n <= 0) return false;
        output_.append(buffer, static_cast<std::size_t>(n));
        return true;
    }
    // Reads what the game draws until `text` has been drawn since `from`, for at most 10 s.
    bool drawn(const std::string& text, std::size_t from = 0) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (output_.find(text, from) == std::string::npos)
            if (std::chrono::steady_clock::now() > until || !readSome()) return false;
        return true;
    }
    void type(const std::string& keys) {
        ASSERT_EQ(write(terminal_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    // The exit status; -1 when the game did not end by itself within 10 s.
    int exitStatus() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until) {
            // Drained, so the game never blocks on a full terminal; once it is closed, waited.
            if (!readSome()) usleep(10000);
            int raw = 0;
            if (waitpid(pid_, &raw, WNOHANG) == pid_) {
                exited_ = true;
                return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            }
        }
        return -1;
    }

    pid_t pid_ = -1;
    int terminal_ = -1;
    bool exited_ = false;
    std::string output_;
};

TEST_F(PlayOnATerminal, KeysOfOneReadArePlayedAndCtrlCRestoresTheTerminal) {
    launch({"--store", ":memory:"});
    ASSERT_TRUE(drawn("Left or right chooses an answer")) << output_;
    // The alternate screen, and nothing drawn before the first card was on the table.
    EXPECT_EQ(output_.rfind("\x1b[?1049h", 0), 0u);
    EXPECT_EQ(output_.find("no card on the table"), std::string::npos);
    const std::size_t first = output_.size();
    // Choose and confirm in one write, as a terminal sends keys typed in a burst.
    type("\x1b[D\x1b[D");
    ASSERT_TRUE(drawn("reign 1, answers 1", first)) << output_.substr(first);
    type("\x03");
    EXPECT_EQ(exitStatus(), 130);
    // The cursor back and the normal screen; the log stayed out of the frame.
    EXPECT_NE(output_.find("\x1b[?25h\x1b[?1049l"), std::string::npos);
    EXPECT_EQ(output_.find("info: "), std::string::npos);
}

TEST_F(PlayOnATerminal, TheLogGoesToAFileBesideTheStore) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("corvel-pty-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    launch({"--store", (dir / "prefs.sqlite").string(), "--verbose"},
           corvel::process::chattyDemo(dir).string());
    ASSERT_TRUE(drawn("Left or right chooses an answer")) << output_;
    type("\x1b[D\x1b[D");
    ASSERT_TRUE(drawn("answers 1")) << output_;
    type("q");
    EXPECT_EQ(exitStatus(), 0);
    // Told once the game has left the screen, not in the frame.
    const std::size_t told = output_.find(" log lines written to " + (dir / "prefs.log").string());
    EXPECT_NE(told, std::string::npos) << output_;
    EXPECT_GT(told, output_.find("\x1b[?1049l"));
    EXPECT_EQ(output_.find("info: "), std::string::npos);
    std::ifstream log(dir / "prefs.log");
    std::string first;
    std::getline(log, first);
    EXPECT_EQ(first.rfind("info: Value '", 0), 0u) << first;
    std::filesystem::remove_all(dir);
}

}  // namespace
