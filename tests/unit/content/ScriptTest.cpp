/*
 * Checks what reading a script gives back: typed steps with their defaults, warnings, or an error
 * that names the file and the step. The error cases are tables run through problemOf, which turns
 * a thrown ScriptError into its message, so that good and bad texts are compared alike and a good
 * one gives empty text. Some tests hand parseScript a parsed tree; others write a file for
 * readScript, where the place in the text and repeated keys matter. One test also runs its steps
 * in a GameSession, to see the screen and orientation change and outlast a restart.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.hpp"
#include "corvel/content/GameSession.hpp"
#include "corvel/content/JsonFile.hpp"
#include "corvel/content/Script.hpp"

namespace corvel {
namespace {

// The message of the error E that `read` throws, or "" when it throws none.
template <class E, class Read>
std::string errorOf(Read read) {
    try {
        // Only an E is turned into text. An exception of another type leaves this function, and
        // gtest reports it as a failure of the test, so the type is checked along with the
        // message.
        read();
        return "";
    } catch (const E& e) {
        return e.what();
    }
}

// What reading the script text says: its error, or "" when it reads.
std::string problemOf(const std::string& text) {
    // Both stages run inside the guarded call, so a ScriptError from the JSON text and one from
    // the script's rules are seen alike. The name is passed to both because either may put it in
    // front of its message.
    return errorOf<ScriptError>([&] { parseScript(parseJsonText(text, "s.json").json, "s.json"); });
}

TEST(Script, NumbersBeyondWhatAStepCanTakeAreErrorsOfTheirStep) {
    struct Case {
        std::string text, error;
    };
    // Each number is good JSON but does not fit where it goes: 3000000000 is above the int32 limit
    // of 2147483647, and 1e300 is a double far beyond a float's largest value of about 3.4e38. The
    // last case holds accepted values, most of them right at their limits, and expects no error.
    const Case cases[] = {
        {R"({"steps": [{"frames": 1}, {"frames": 3000000000}]})",
         R"(s.json: steps[1]: "frames" is a whole number of frames from 0 to 2147483647)"},
        {R"({"steps": [{"frames": 18446744073709551615}]})",
         R"(s.json: steps[0]: "frames" is a whole number of frames from 0 to 2147483647)"},
        {R"({"steps": [{"frames": -1}]})",
         R"(s.json: steps[0]: "frames" is a whole number of frames from 0 to 2147483647)"},
        {R"({"steps": [{"seconds": 1e300}]})",
         R"(s.json: steps[0]: "seconds" is a number from 0 to 604800)"},
        {R"({"steps": [{"timeScale": 1e300}]})",
         R"(s.json: steps[0]: "timeScale" is a number from 0 to 100)"},
        {R"({"steps": [{"pointerDown": [1e300, 0]}]})",
         R"(s.json: steps[0]: "pointerDown" is a position [x, y])"},
        {R"({"steps": [{"pointerUp": false}]})", R"(s.json: steps[0]: "pointerUp" is true)"},
        {R"({"steps": [{"restart": false}]})", R"(s.json: steps[0]: "restart" is true)"},
        {R"({"steps": [{"pointerMove": [0, 1], "frames": 3000000000}]})",
         R"(s.json: steps[0]: "frames" is a whole number of frames from 0 to 2147483647)"},
        {R"({"screen": [1e300, 1920], "steps": []})",
         "s.json: screen: expected seed (a whole number), dt (seconds), screen [w, h] (whole "
         "pixels up to 16384) or steps (an array)"},
        {R"({"screen": [1080.5, 1920], "steps": []})",
         "s.json: screen: expected seed (a whole number), dt (seconds), screen [w, h] (whole "
         "pixels up to 16384) or steps (an array)"},
        {R"({"dt": 1e300, "steps": []})",
         "s.json: dt: expected seed (a whole number), dt (seconds), screen [w, h] (whole pixels "
         "up to 16384) or steps (an array)"},
        // Too small for a float: it would run frames of no time.
        {R"({"dt": 1e-300, "steps": []})",
         "s.json: dt: expected seed (a whole number), dt (seconds), screen [w, h] (whole pixels "
         "up to 16384) or steps (an array)"},
        {R"({"screen": [16384, 1.0], "dt": 0.5, "steps": [{"frames": 2147483647},
            {"seconds": 604800}, {"timeScale": 100}, {"pointerDown": [-3e38, 3e38]}]})",
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Compares the whole message, so the file name, the index of the step and the stated range
        // are all part of what is promised.
        EXPECT_EQ(problemOf(c.text), c.error);
    }
    // The error cases show only that 1.0 is accepted; this shows that it arrives as the int 1. The
    // text also has no "steps", which parseScript accepts.
    const Script script = parseScript(Json::parse(R"({"screen": [16384, 1.0]})"), "s.json");
    EXPECT_EQ(script.screen, (std::pair<int, int>{16384, 1}));
}

TEST(Script, ScreenAndOrientationStepsTakeWhatTheScreenAndTheInputKnow) {
    struct Case {
        std::string step, error;
    };
    // Kept without the file and step, which the loop below adds, so that one text serves all the
    // wrong sizes.
    const std::string screen = R"("screen" is a size [w, h] in whole pixels from 1 to 16384)";
    const std::string orientation =
        R"("orientation" is Unknown, Portrait, PortraitUpsideDown, LandscapeLeft, )"
        R"(LandscapeRight, FaceUp or FaceDown)";
    const Case cases[] = {
        {R"({"screen": [1920, 1080]})", ""},
        {R"({"screen": [16384, 1.0]})", ""},
        {R"({"screen": [0, 1080]})", screen},
        {R"({"screen": [1920, 16385]})", screen},
        {R"({"screen": [1920.5, 1080]})", screen},
        {R"({"screen": [1e300, 1080]})", screen},
        {R"({"screen": [-1920, 1080]})", screen},
        {R"({"screen": [1920]})", screen},
        {R"({"screen": [1920, 1080, 1]})", screen},
        {R"({"screen": "1920x1080"})", screen},
        {R"({"orientation": "LandscapeLeft"})", ""},
        {R"({"orientation": "Unknown"})", ""},
        {R"({"orientation": "FaceUp"})", ""},
        {R"({"orientation": "FaceDown"})", ""},
        {R"({"orientation": "landscapeleft"})", orientation},
        {R"({"orientation": "Sideways"})", orientation},
        {R"({"orientation": "Portrait\u0000"})", orientation},
        {R"({"orientation": 3})", orientation},
        {R"({"screen": [1920, 1080], "frames": 2})",
         R"(a step does one thing (a pointer step may add "frames"))"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        // A valid step goes first so that the tested one is steps[1], which shows that the index
        // is counted and not fixed at 0. An empty error stays empty, without the prefix.
        EXPECT_EQ(problemOf(R"({"steps": [{"frames": 1}, )" + c.step + "]}"),
                  c.error.empty() ? "" : "s.json: steps[1]: " + c.error);
    }
}

TEST(Script, TheScreenAndTheOrientationChangeAtTheStepAndOutlastARestart) {
    testsupport::TempDir dir;
    const GameFolder game =
        GameFolder::load(std::filesystem::path(CORVEL_TEST_DIR) / "scenes/screensteps/game");
    SessionOptions options;
    options.store = ":memory:";
    options.dataDir = dir.path();
    options.output = [](const std::string&) {};
    GameSession session(game, options);
    // Runs a further script on the same session, so a later call meets the state the earlier one
    // left. It returns what runScript returns, which is 0 in both calls here.
    const auto run = [&](const std::string& steps) {
        return runScript(session, parseScript(Json::parse(R"({"steps": )" + steps + "}"), "s"));
    };
    const Input& before = session.world().input();
    ASSERT_EQ(run(R"([{"screen": [1920, 1080]}, {"orientation": "LandscapeLeft"}])"), 0);
    EXPECT_EQ(before.screenWidth(), 1920);
    EXPECT_EQ(before.screenHeight(), 1080);
    EXPECT_EQ(before.orientation(), DeviceOrientation::LandscapeLeft);
    // Neither step runs a frame: the new size and orientation are in place while the frame count
    // is still 0.
    EXPECT_EQ(session.world().time().frameCount, 0);

    ASSERT_EQ(run(R"([{"restart": true}])"), 0);
    // Fetched again from the session and not read through the earlier reference, so the test does
    // not depend on the old world outliving the restart.
    const Input& relaunched = session.world().input();
    EXPECT_EQ(relaunched.screenWidth(), 1920);
    EXPECT_EQ(relaunched.screenHeight(), 1080);
    EXPECT_EQ(relaunched.orientation(), DeviceOrientation::LandscapeLeft);
}

// What running needs is read once: "frames" joins its pointer step in either order, the
// defaults are filled in, an unknown key is marked, a field path is cut into keys and indices.
TEST(Script, EachStepIsReadIntoItsKindWithItsNumber) {
    const Script script = parseScript(Json::parse(R"({"steps": [
        {"frames": 4, "pointerMove": [1.5, -2]}, {"pointerUp": true}, {"key": "Lft"},
        {"restart": true},
        {"call": {"target": "Deck", "component": "CardStack", "method": "m", "arg": {"asset": "A"}}},
        {"print": {"target": "V", "component": "ValueScript", "field": "events.0.+1."}}]})"),
                                      "s.json");
    // Stops the test here if a step is lost, since the lines below index up to steps[5].
    ASSERT_EQ(script.steps.size(), 6u);
    // The number is the zero-based position, the same count the error messages use in steps[1].
    for (std::size_t i = 0; i < script.steps.size(); ++i) EXPECT_EQ(script.steps[i].number, i);
    // std::get throws when the step was read as another kind, so each of these lines checks the
    // kind as well as the value.
    const auto& move = std::get<step::PointerMove>(script.steps[0].action);
    EXPECT_EQ(move.position.x, 1.5f);
    EXPECT_EQ(move.position.y, -2.0f);
    EXPECT_EQ(move.frames, 4);
    // No "frames" was given with this step, so the default of 1 shows.
    EXPECT_EQ(std::get<step::PointerUp>(script.steps[1].action).frames, 1);
    // A misspelt key name does not stop the reading; the step is kept and only marked as not
    // known.
    EXPECT_FALSE(std::get<step::Key>(script.steps[2].action).known);
    EXPECT_TRUE(std::holds_alternative<step::Restart>(script.steps[3].action));
    EXPECT_EQ(std::get<step::AssetArg>(std::get<step::Call>(script.steps[4].action).arg).name, "A");
    std::vector<std::pair<std::string, std::optional<std::size_t>>> path;
    // Copied into plain pairs so that the whole path can be compared at once. "events.0.+1." gives
    // three parts: "0" is also an index, "+1" is a key only because of its sign, and the dot at
    // the end adds no empty part.
    for (const step::FieldPart& part : std::get<step::Print>(script.steps[5].action).path)
        path.emplace_back(part.key, part.index);
    EXPECT_EQ(path, (std::vector<std::pair<std::string, std::optional<std::size_t>>>{
                        {"events", std::nullopt}, {"0", 0}, {"+1", std::nullopt}}));
}

// Text that is no script is the script's fault; a file that is not there is the command's.
TEST(Script, AFileThatIsNoJsonIsAScriptErrorWithItsPlace) {
    testsupport::TempDir dir;
    const std::string file = (dir.path() / "s.json").string();
    std::ofstream(file) << "{\"steps\": [\n  {\"frames\": 1e400}]}";
    EXPECT_EQ(errorOf<ScriptError>([&] { readScript(file); }),
              file + ":2:14: the number 1e400 is beyond the range of a double");
    const std::string missing = (dir.path() / "none.json").string();
    // The other error type is asked for on purpose: if a ScriptError that is no ContentError came
    // instead, it would pass through errorOf and fail the test.
    EXPECT_EQ(errorOf<ContentError>([&] { readScript(missing); }), missing + ": can not be read");
}

TEST(Script, RepeatedKeysAreWarningsOfTheFileAndTheLastValueCounts) {
    testsupport::TempDir dir;
    const std::string file = (dir.path() / "s.json").string();
    // The key is repeated once inside a step and once at the top level, so the warnings have to
    // carry a path and not just the key.
    std::ofstream(file) << R"({"steps": [{"frames": 9, "frames": 2}], "seed": 1, "seed": 4})";
    const Script script = readScript(file);
    EXPECT_EQ(script.seed, 4u);
    ASSERT_EQ(script.steps.size(), 1u);
    // get_if gives null for another kind of step, so the ASSERT below can report it before the
    // count is read.
    const auto* frames = std::get_if<step::Frames>(&script.steps[0].action);
    ASSERT_NE(frames, nullptr);
    EXPECT_EQ(frames->count, 2);
    // The list is compared whole and in order: the repeat inside the step comes before the one of
    // "seed", as in the file.
    EXPECT_EQ(script.warnings,
              (std::vector<std::string>{
                  file + ": steps[0].frames: the key 'frames' is repeated; the last value counts",
                  file + ": seed: the key 'seed' is repeated; the last value counts"}));
}

}  // namespace
}  // namespace corvel
