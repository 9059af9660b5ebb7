// The window app as authors use it: each folder under tests/desktop with a script.json holds
// a game folder `game/`, the exact output `expected.txt`, and optionally `golden.png`, the
// last frame, compared pixel by pixel with a tolerance. CORVEL_UPDATE_GOLDEN=1 rewrites the
// golden images from the current output.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "DesktopTestSupport.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using desktop_test::pixel;

const fs::path kCases = fs::path(CORVEL_TEST_DIR) / "desktop";
// Channels may differ this much: font and filter rounding, not a moved or missing element.
constexpr int kChannelTolerance = 40;

// A file that can not be opened reads as an empty string, so a case without expected.txt passes
// only if the app prints nothing. Binary mode keeps the bytes exact for the comparison.
std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// What a finished run left behind: its exit status, or -1 if it did not exit normally, and
// standard output and error together.
struct Outcome {
    int status;
    std::string out;
};

// Arguments go through the shell: only paths the tests made.
Outcome desktop(const std::string& args, const fs::path& scratch, const std::string& env = {}) {
    // The text in env is put straight before the binary's path, so it must end in a space.
    // Standard error is redirected after standard output, which sends both to the same file in the
    // order they were written.
    const std::string command = env + std::string(CORVEL_DESKTOP_BINARY) + " " + args + " >" +
                                (scratch / "out").string() + " 2>&1";
    const int raw = std::system(command.c_str());
    // std::system returns a wait status, not an exit code; WEXITSTATUS means something only after
    // a normal exit.
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(scratch / "out")};
}

class DesktopRun : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's
        // folders, and the case name does so within one process.
        scratch_ = fs::temp_directory_path() /
                   ("corvel-desktop-" + GetParam() + "-" + std::to_string(::getpid()));
        fs::create_directories(scratch_);
    }
    void TearDown() override { fs::remove_all(scratch_); }
    fs::path scratch_;
};

// The number of pixels whose channels differ from the golden image's beyond the tolerance.
long pixelsOff(SDL_Surface* shot, SDL_Surface* golden) {
    // Both images must have the same size: the loops run over the first one's and read the second
    // at the same places. The caller asserts this beforehand.
    long off = 0;
    for (int y = 0; y < shot->h; ++y)
        for (int x = 0; x < shot->w; ++x) {
            const auto a = pixel(shot, x, y), b = pixel(golden, x, y);
            // One channel is enough to count a pixel: a difference of 40 still passes, 41 does
            // not. Alpha is not compared.
            if (std::abs(a.r - b.r) > kChannelTolerance ||
                std::abs(a.g - b.g) > kChannelTolerance || std::abs(a.b - b.b) > kChannelTolerance)
                ++off;
        }
    return off;
}

TEST_P(DesktopRun, PrintsTheExpectedOutputAndDrawsTheGoldenFrame) {
    const fs::path dir = kCases / GetParam();
    const fs::path shot = scratch_ / "shot.png";
    // The in-memory store keeps saved values from one run out of the next, so the output depends
    // on the script and the game folder alone.
    const Outcome run =
        desktop((dir / "game").string() + " --script " + (dir / "script.json").string() +
                    " --screenshot " + shot.string() + " --store :memory:",
                scratch_);
    // This stops the test before the golden image is touched, so a failed run can not overwrite
    // it. A mismatch in the printed text does not stop it.
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, slurp(dir / "expected.txt"));

    const fs::path goldenFile = dir / "golden.png";
    const char* update = std::getenv("CORVEL_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the image. The comparison below then still runs, against the
    // copy just made.
    if (update && std::string(update) == "1")
        fs::copy_file(shot, goldenFile, fs::copy_options::overwrite_existing);
    // A case without a golden image is checked by its printed output alone.
    if (!fs::exists(goldenFile)) return;
    sdl::Surface image(IMG_Load(shot.c_str()));
    sdl::Surface golden(IMG_Load(goldenFile.c_str()));
    ASSERT_TRUE(image && golden);
    // Sizes are asserted first because pixelsOff would otherwise read outside the smaller image.
    ASSERT_EQ(image->w, golden->w);
    ASSERT_EQ(image->h, golden->h);
    EXPECT_EQ(pixelsOff(image.get(), golden.get()), 0);
}

// Finds the cases on disk, so a new folder with a script.json becomes a test without a change
// here. The order of directory iteration is unspecified; sorting keeps the order of the tests
// stable.
std::vector<std::string> cases() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(kCases))
        if (fs::exists(entry.path() / "script.json"))
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The folder's name becomes the test's name, so it may hold only letters, digits and underscores,
// as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Cases, DesktopRun, testing::ValuesIn(cases()),
                         [](const auto& info) { return info.param; });

class DesktopCommand : public testing::Test {
protected:
    void SetUp() override {
        // These tests have no parameter to name their folder by, so the running test's own name
        // takes its place.
        scratch_ = fs::temp_directory_path() /
                   ("corvel-desktop-" +
                    std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) +
                    "-" + std::to_string(::getpid()));
        fs::create_directories(scratch_);
    }
    void TearDown() override { fs::remove_all(scratch_); }
    fs::path scratch_;
};

TEST_F(DesktopCommand, AOnePixelScreenReportsTheBrokenContentAndStillWritesItsFrame) {
    const fs::path dir = kCases / "broken";
    const fs::path shot = scratch_ / "tiny.png";
    const Outcome run =
        desktop((dir / "game").string() + " --script " + (dir / "tiny.json").string() +
                    " --screenshot " + shot.string() + " --store :memory:",
                scratch_);
    // Broken content is reported in the output but does not fail the run, unlike a script step
    // that can not be carried out, which ends in status 1.
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("the sprite 'bad' (sprites/bad.svg) can not be drawn"),
              std::string::npos)
        << run.out;
    sdl::Surface image(IMG_Load(shot.c_str()));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->w, 1);
    EXPECT_EQ(image->h, 1);
}

// With neither a script nor a screenshot the app runs its window loop, and the frame limit is what
// ends it.
TEST_F(DesktopCommand, TheWindowRunsWithoutADisplayOrASoundCard) {
    // SDL's dummy video and sound drivers: the window's own loop, frames and sound.
    const Outcome run =
        desktop("--frames 5 --store :memory: " + (kCases / "widgets" / "game").string(), scratch_,
                "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out.find("error:"), std::string::npos) << run.out;
}

TEST_F(DesktopCommand, BadUsageAndUnloadableContentExitWithTwo) {
    // Three ways to end in status 2: a game folder that does not exist, a script given with
    // neither a screenshot nor a store, and a scene the game does not have.
    EXPECT_EQ(desktop((scratch_ / "nowhere").string() + " --screenshot x.png", scratch_).status, 2);
    EXPECT_EQ(desktop((kCases / "drawing" / "game").string() + " --script " +
                          (kCases / "drawing" / "script.json").string(),
                      scratch_)
                  .status,
              2);
    const Outcome noScene = desktop((kCases / "drawing" / "game").string() +
                                        " --scene Elsewhere --screenshot x.png --store :memory:",
                                    scratch_);
    EXPECT_EQ(noScene.status, 2);
    EXPECT_NE(noScene.out.find("the game has no scene 'Elsewhere'"), std::string::npos)
        << noScene.out;
}

TEST_F(DesktopCommand, AScreenStepResizesTheFrameTheScreenshotIsTakenOf) {
    const fs::path game = kCases / "drawing" / "game";
    const fs::path script = scratch_ / "script.json";
    struct Case {
        std::string last;
        int width, height;
        // The game's 200 x 300 canvas is fitted in: a point on its white background, and one
        // of the bars beside or above it.
        SDL_Point onCanvas, offCanvas;
    };
    // At 320 x 180 the scale is min(320 / 200, 180 / 300) = 0.6, so the canvas is 120 wide with
    // bars of 100 on each side: x = 106 is on it, x = 50 is not. At 90 x 160 the scale is 0.45,
    // the canvas is 135 high and the bars above and below are 12.5, so y = 5 falls in the upper
    // one.
    const Case cases[] = {
        {R"({"frames": 1})", 320, 180, {106, 63}, {50, 90}},
        // The last step is followed by no frame: the picture is still of its size.
        {R"({"screen": [90, 160]})", 90, 160, {4, 60}, {45, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.last);
        // The stream is a temporary, closed at the end of this statement, so the whole script is
        // on disk before the app reads it. The screen starts at 200 x 300, so both cases go
        // through at least one resize.
        std::ofstream(script) << R"({ "seed": 1, "screen": [200, 300], "steps": [ {"frames": 2},
            {"screen": [320, 180]}, {"orientation": "LandscapeLeft"}, {"frames": 1}, )"
                              << c.last << "] }";
        const fs::path shot = scratch_ / "shot.png";
        const Outcome run = desktop(game.string() + " --script " + script.string() +
                                        " --screenshot " + shot.string() + " --store :memory:",
                                    scratch_);
        ASSERT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.out.find("error:"), std::string::npos) << run.out;
        sdl::Surface image(IMG_Load(shot.c_str()));
        ASSERT_TRUE(image);
        ASSERT_EQ(image->w, c.width);
        ASSERT_EQ(image->h, c.height);
        const auto on = pixel(image.get(), c.onCanvas.x, c.onCanvas.y);
        const auto off = pixel(image.get(), c.offCanvas.x, c.offCanvas.y);
        EXPECT_TRUE(on.r == 255 && on.g == 255 && on.b == 255);
        EXPECT_TRUE(off.r == 0 && off.g == 0 && off.b == 0);
    }
}

// Tells apart two kinds of script error that share status 1: a script that is refused before it
// runs, and a step that fails while it runs. Only the second leaves a screenshot.
TEST_F(DesktopCommand, AScriptErrorExitsWithOne) {
    const fs::path game = kCases / "drawing" / "game";
    const fs::path script = scratch_ / "script.json";
    const fs::path shot = scratch_ / "shot.png";
    const std::string args = game.string() + " --script " + script.string() + " --screenshot " +
                             shot.string() + " --store :memory:";

    // Steps are counted from 0, so the width of 0 in the second step is reported as steps[1].
    std::ofstream(script) << R"({ "steps": [ {"frames": 1}, {"screen": [0, 100]} ] })";
    const Outcome bad = desktop(args, scratch_);
    EXPECT_EQ(bad.status, 1);
    // The output is compared whole, so the message must be the only thing printed, even though the
    // first step is valid.
    EXPECT_EQ(bad.out, "error: " + script.string() +
                           R"(: steps[1]: "screen" is a size [w, h] in whole pixels from 1 to )"
                           "16384\n");
    // This has to be checked before the second run, which writes to the same path.
    EXPECT_FALSE(fs::exists(shot));

    // A step that can not be carried out: the run goes on and its frame is written.
    std::ofstream(script) << R"({ "steps": [ {"frames": 1},
        {"print": {"target": "Canvas/Box", "component": "Image", "field": "nope"}} ] })";
    const Outcome failed = desktop(args, scratch_);
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.out.find("error: print: Canvas/Box.Image.nope: no field 'nope'\n"),
              std::string::npos)
        << failed.out;
    EXPECT_NE(failed.out.find("error: 1 step of the script could not be carried out\n"),
              std::string::npos)
        << failed.out;
    EXPECT_TRUE(fs::exists(shot));
}

TEST_F(DesktopCommand, AScreenshotThatCanNotBeWrittenFailsWithOne) {
    // The parent folders do not exist in the scratch folder, so the frame is drawn but its file
    // can not be created.
    const Outcome run = desktop((kCases / "drawing" / "game").string() +
                                    " --frames 1 --store :memory: --screenshot " +
                                    (scratch_ / "no" / "such" / "folder.png").string(),
                                scratch_);
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("error: the screenshot can not be written to"), std::string::npos)
        << run.out;
}

}  // namespace
}  // namespace corvel
