// Scene-level behaviour, tested the way authors use it: each folder under tests/scenes holds
// a game folder `game/`, a `script.json`, the exact output `expected.txt`, and optionally
// `expected-store.json`: {"scrambled": {key: text or null}, "plain": {key: value or null}},
// where null means the entry must be absent. The authoring guide's examples under
// docs/examples are folders of the same kind, so the guide shows what the code does.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "corvel/content/GameSession.hpp"
#include "corvel/content/Script.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/NumberText.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;

const fs::path kScenes = fs::path(CORVEL_TEST_DIR) / "scenes";
const fs::path kGuideExamples = fs::path(CORVEL_TEST_DIR) / ".." / "docs" / "examples";
constexpr std::string_view kGuidePrefix = "guide_";

// A test's name is its folder's name; the guide's examples carry a prefix.
fs::path folderOf(const std::string& name) {
    // For example guide_deck is looked up as docs/examples/deck. A folder directly under
    // tests/scenes must therefore not begin with this prefix itself.
    if (name.starts_with(kGuidePrefix)) return kGuideExamples / name.substr(kGuidePrefix.size());
    return kScenes / name;
}

std::string readText(const fs::path& file) {
    // Binary mode keeps line endings as they are, so the comparison is byte for byte. A file that
    // can not be opened reads as empty text.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Gives a stored value the text form that expected-store.json uses. A value that is neither an int
// nor a float has to be a string, or std::get throws.
std::string plainText(const PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) return std::to_string(*i);
    if (const auto* f = std::get_if<float>(&value)) return floatText(*f);
    return std::get<std::string>(value);
}

// Gives each scene a store file of its own. The name holds the test's parameter and the process
// id, so scenes run in parallel processes do not share entries.
class SceneScript : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        storeFile_ = fs::temp_directory_path() /
                     ("corvel-scene-" + GetParam() + "-" + std::to_string(::getpid()) + ".sqlite");
        // Also cleared before the test: a file left by an aborted run with the same process id
        // would start the game on old entries.
        cleanUp();
    }
    void TearDown() override { cleanUp(); }
    void cleanUp() {
        // SQLite may keep -wal and -shm files beside the database, and they belong to its state.
        // Removing a file that does not exist is no error, so this can run at any time.
        for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(storeFile_.string() + suffix);
    }
    fs::path storeFile_;
};

TEST_P(SceneScript, ProducesTheExpectedOutputAndEntries) {
    const fs::path dir = folderOf(GetParam());
    const GameFolder game = GameFolder::load(dir / "game");
    const Script script = readScript(dir / "script.json");

    std::string output;
    {
        // The session lives only in this block. It is gone before the store file is opened again
        // below, so the checks see what reached the file.
        SessionOptions options;
        options.store = storeFile_.string();
        options.seed = script.seed.value_or(0);
        options.dt = script.dt.value_or(0.02f);
        if (script.screen) {
            options.screenWidth = script.screen->first;
            options.screenHeight = script.screen->second;
        }
        options.dataDir = fs::temp_directory_path();
        // Every line gets a line feed, so a non-empty expected.txt has to end with one too.
        options.output = [&](const std::string& line) { output += line + "\n"; };
        GameSession session(game, options);
        runScript(session, script);
    }
    EXPECT_EQ(output, readText(dir / "expected.txt"));

    const fs::path storeExpectations = dir / "expected-store.json";
    if (!fs::exists(storeExpectations)) return;
    const auto expected = nlohmann::json::parse(readText(storeExpectations));
    World world(WorldOptions{std::make_shared<PrefsStore>(openSqliteBackend(storeFile_)), 0, {}});
    // The game's own store settings take part in how scrambled entries are keyed and written, so
    // they are set before the first lookup.
    SecureKeystash::configure(game.info().store);
    const auto scrambled = expected.value("scrambled", nlohmann::json::object());
    const auto plain = expected.value("plain", nlohmann::json::object());
    for (const auto& [key, text] : scrambled.items()) {
        SCOPED_TRACE("scrambled entry " + key);
        // A null in the expectations turns the right side false, so the key must be absent; any
        // other value demands that it is there.
        ASSERT_EQ(SecureKeystash::HasKey(key), !text.is_null());
        if (!text.is_null()) {
            EXPECT_EQ(SecureKeystash::GetString(key), text.get<std::string>());
        }
    }
    for (const auto& [key, text] : plain.items()) {
        SCOPED_TRACE("plain entry " + key);
        const auto& entries = world.store().entries();
        const auto it = entries.find(key);
        // Has to be an ASSERT: the iterator is dereferenced below and must not be the end when a
        // value is expected.
        ASSERT_EQ(it != entries.end(), !text.is_null());
        if (!text.is_null()) {
            // Expected values are JSON strings even for numbers: a stored int 3 is written as "3",
            // and a bare 3 would make get throw.
            EXPECT_EQ(plainText(it->second), text.get<std::string>());
        }
    }
}

std::vector<std::string> sceneFolders() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kScenes))
        if (entry.is_directory()) names.push_back(entry.path().filename().string());
    for (const auto& entry : fs::directory_iterator(kGuideExamples))
        if (entry.is_directory())
            names.push_back(std::string(kGuidePrefix) + entry.path().filename().string());
    // The order of directory_iterator is unspecified; sorting keeps the order of the tests the
    // same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

// The folders are listed when the tests are registered, so a new folder becomes a test without a
// change here. Its name is used as the test's name, for which gtest takes only letters, digits and
// underscores and no duplicates.
INSTANTIATE_TEST_SUITE_P(Scenes, SceneScript, testing::ValuesIn(sceneFolders()),
                         [](const auto& info) { return info.param; });

}  // namespace
}  // namespace corvel
