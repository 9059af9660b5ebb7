/*
 * Checks which scripts are accepted and what is said about the others. Text first becomes a tree
 * in parseJsonText, then a Script in parseScript; problemOf runs both and turns a ContentError
 * from either into a string to compare. readScript starts from a file and also hands on the
 * warnings about repeated keys.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "TempDir.hpp"
#include "corvel/content/JsonFile.hpp"
#include "corvel/content/Script.hpp"

namespace corvel {
namespace {

// What reading the script text says: its error, or "" when it reads.
std::string problemOf(const std::string& text) {
    try {
        // Only the tree is passed on, so warnings about repeated keys do not show up here.
        parseScript(parseJsonText(text, "s.json").json, "s.json");
        return "";
    } catch (const ContentError& e) {
        return e.what();
    }
}

TEST(Script, NumbersBeyondWhatAStepCanTakeAreErrorsOfTheirStep) {
    struct Case {
        std::string text, error;
    };
    // 3000000000 is above the int limit, and 1e300 fits a double but not a float, whose limit is
    // about 3.4e38. The first case has a good step in front to show that the index in the message
    // is that of the faulty one. The last case sits on or near the limits and must be accepted.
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
        EXPECT_EQ(problemOf(c.text), c.error);
    }
    // A script without steps is accepted, and 1.0 counts as a whole number of pixels.
    const Script script = parseScript(Json::parse(R"({"screen": [16384, 1.0]})"), "s.json");
    EXPECT_EQ(script.screen, (std::pair<int, int>{16384, 1}));
}

TEST(Script, ANumberBeyondADoubleIsAnErrorWithItsPlace) {
    // A double ends near 1.8e308, so reading the text already fails. The place is therefore a line
    // and column, 2:14 being the '1', and not a step number.
    EXPECT_EQ(problemOf("{\"steps\": [\n  {\"frames\": 1e400}]}"),
              "s.json:2:14: the number 1e400 is beyond the range of a double");
}

TEST(Script, RepeatedKeysAreWarningsOfTheFileAndTheLastValueCounts) {
    testsupport::TempDir dir;
    const std::string file = (dir.path() / "s.json").string();
    // The stream is a temporary and closes here, so readScript finds the complete file.
    std::ofstream(file) << R"({"steps": [{"frames": 9, "frames": 2}], "seed": 1, "seed": 4})";
    const Script script = readScript(file);
    EXPECT_EQ(script.seed, 4u);
    ASSERT_EQ(script.steps.size(), 1u);
    // The step is kept as JSON, with the repeated key in it once.
    EXPECT_EQ(script.steps[0].dump(), R"({"frames":2})");
    // Warnings begin with the path as it was given and follow the order of the text, so the one
    // inside steps comes first.
    EXPECT_EQ(script.warnings,
              (std::vector<std::string>{
                  file + ": steps[0].frames: the key 'frames' is repeated; the last value counts",
                  file + ": seed: the key 'seed' is repeated; the last value counts"}));
}

}  // namespace
}  // namespace corvel
