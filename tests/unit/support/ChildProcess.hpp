#pragma once

// A child program of a crash or session test: started with a channel to it, killed and reaped
// on destruction whatever the test did.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

extern char** environ;

namespace corvel::testsupport {

class ChildProcess {
public:
    // The child's standard output, and with `talkBack` its standard input too, is one end of a
    // socket pair: a send to a child that has died fails instead of raising SIGPIPE here.
    ChildProcess(std::vector<std::string> args, bool talkBack) : name_(args.at(0)) {
        int fds[2];
        if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0)
            throw std::runtime_error("socketpair failed");
        channel_ = fds[0];
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        if (talkBack) posix_spawn_file_actions_adddup2(&actions, fds[1], STDIN_FILENO);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int rc = posix_spawn(&pid_, args[0].c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[1]);
        if (rc != 0) {
            pid_ = -1;
            throw std::runtime_error("cannot start " + name_ + ": " + std::strerror(rc));
        }
    }
    ~ChildProcess() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(channel_);
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    ::testing::AssertionResult send(const std::string& text) {
        const auto n = ::send(channel_, text.data(), text.size(), MSG_NOSIGNAL);
        if (n == static_cast<ssize_t>(text.size())) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name_ << " is gone: " << reap();
    }

    // Waits for the child's first line, which must be `line`.
    ::testing::AssertionResult waitForLine(const std::string& line, int timeoutMs) {
        pollfd fd{channel_, POLLIN, 0};
        char got[32] = {};
        if (poll(&fd, 1, timeoutMs) == 1 && read(channel_, got, sizeof got - 1) > 0) {
            if (got == line) return ::testing::AssertionSuccess();
            return ::testing::AssertionFailure() << name_ << " printed \"" << got << '"';
        }
        return ::testing::AssertionFailure() << name_ << " did not start: " << reap();
    }

    // Reads what the child prints until `done` holds for all of it, or the child ends, or
    // `timeoutMs` pass; the output so far stays in output().
    bool readUntil(const std::function<bool(const std::string&)>& done, int timeoutMs) {
        const auto deadline =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!done(output_)) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd fd{channel_, POLLIN, 0};
            if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) != 1)
                return false;
            char buffer[4096];
            const ssize_t n = read(channel_, buffer, sizeof buffer);
            if (n <= 0) return false;
            output_.append(buffer, static_cast<std::size_t>(n));
        }
        return true;
    }
    const std::string& output() const { return output_; }

    // Waits up to `timeoutMs` for the child to end by itself: "exit status N", or how it
    // ended; a child still running then is killed.
    std::string waitForExit(int timeoutMs) {
        for (int waited = 0; waited < timeoutMs; waited += 10) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return describe(status);
            }
            usleep(10000);
        }
        ::kill(pid_, SIGKILL);
        return "still running after " + std::to_string(timeoutMs) + " ms: " + reap();
    }

    // SIGKILL, and whether the child was still running until then.
    ::testing::AssertionResult kill() {
        ::kill(pid_, SIGKILL);
        const std::string status = reap();
        if (status == "killed") return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name_ << " ended before it was killed: " << status;
    }

private:
    std::string reap() {
        int status = 0;
        const pid_t pid = std::exchange(pid_, -1);
        if (waitpid(pid, &status, 0) != pid) return "waitpid failed";
        return describe(status);
    }

    static std::string describe(int status) {
        if (WIFSIGNALED(status)) {
            return WTERMSIG(status) == SIGKILL ? "killed"
                                               : "signal " + std::to_string(WTERMSIG(status));
        }
        return "exit status " + std::to_string(WEXITSTATUS(status));
    }

    std::string name_;
    pid_t pid_ = -1;
    int channel_ = -1;
    std::string output_;
};

}  // namespace corvel::testsupport
