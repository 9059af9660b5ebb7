// Every input a fuzz target has failed on, fed to that target's body again: the files of
// fuzz/regressions/<target>/, and the few too large to keep as files, made here. Each input is
// a test of its own, named <target>_<file>, so the one that fails names itself, also when a
// sanitizer ends the process.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzTargets.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;

struct Input {
    std::string target;
    std::string name;
    std::function<std::string()> bytes;
};

void PrintTo(const Input& input, std::ostream* os) {
    *os << input.target << "/" << input.name;
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A scene whose object tree is `depth` objects deep.
std::string deepScene(int depth) {
    std::string scene = "{\"objects\":[";
    for (int i = 0; i < depth; ++i) scene += "{\"name\":\"n\",\"children\":[";
    for (int i = 0; i < depth; ++i) scene += "]}";
    return scene + "]}";
}

std::string repeated(const std::string& text, int times) {
    std::string out;
    out.reserve(text.size() * static_cast<std::size_t>(times));
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

std::vector<Input> inputs() {
    std::vector<Input> out;
    const fs::path root = fs::path(CORVEL_FUZZ_DIR) / "regressions";
    for (const fuzz::Target& target : fuzz::targets()) {
        std::vector<fs::path> files;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(root / target.name, ec))
            if (entry.is_regular_file()) files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files)
            out.push_back({std::string(target.name), file.filename().string(),
                           [file] { return readFile(file); }});
    }
    out.push_back({"scene", "object-tree-50000-deep", [] { return deepScene(50000); }});
    out.push_back({"placeholders", "32000-placeholders",
                   [] { return repeated("{value=mayor_money,format=0} ", 32000); }});
    return out;
}

std::string testName(const testing::TestParamInfo<Input>& info) {
    std::string name = info.param.target + "_" + info.param.name;
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

class FuzzRegression : public testing::TestWithParam<Input> {
protected:
    void TearDown() override { fuzz::endRun(); }
};

TEST_P(FuzzRegression, IsHandled) {
    const fuzz::Target* target = fuzz::findTarget(GetParam().target);
    ASSERT_NE(target, nullptr) << "no fuzz target '" << GetParam().target << "'";
    const std::string bytes = GetParam().bytes();
    EXPECT_NO_THROW(target->run(bytes));
}

INSTANTIATE_TEST_SUITE_P(Inputs, FuzzRegression, testing::ValuesIn(inputs()), testName);

}  // namespace
}  // namespace corvel
