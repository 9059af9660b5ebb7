#pragma once

// Runs the corvel binary as players and tools do, in a temporary folder of its own.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace corvel::process {

namespace fs = std::filesystem;

struct Result {
    int status;
    std::string out;
    std::string err;
};

inline std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A copy of the demo under `into` whose values write information lines as they change, for
// tests of where a game's log goes; the shipped demo keeps them off.
inline fs::path chattyDemo(const fs::path& into) {
    const fs::path demo = fs::path(CORVEL_TEST_DIR) / ".." / "games" / "demo";
    const fs::path copy = into / "demo";
    fs::copy(demo, copy, fs::copy_options::recursive);
    const fs::path scene = copy / "scenes" / "Main.json";
    std::string text = slurp(scene);
    const std::string value = "\"type\": \"ValueScript\",";
    for (std::size_t at = text.find(value); at != std::string::npos;
         at = text.find(value, at + value.size()))
        text.insert(at + value.size(), " \"debugValueChanges\": true,");
    std::ofstream(scene, std::ios::binary | std::ios::trunc) << text;
    return copy;
}

class CorvelProcessTest : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("corvel-process-" + std::to_string(::getpid()) + "-" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The arguments go through the shell: tests pass only paths they made themselves.
    Result corvel(const std::string& args) const {
        return shell(std::string(CORVEL_BINARY) + " " + args);
    }
    Result shell(const std::string& command) const {
        const std::string redirected =
            command + " >" + (dir_ / "out").string() + " 2>" + (dir_ / "err").string();
        const int raw = std::system(redirected.c_str());
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(dir_ / "out"), slurp(dir_ / "err")};
    }

    fs::path dir_;
};

}  // namespace corvel::process
