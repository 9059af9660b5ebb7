/*
 * Tests three services of a World: key input, random numbers and the log. The input tests play a
 * table of key changes, one frame per step, and compare what a probe component read in its update.
 * The random tests check bounds and spread with fixed seeds, so a result repeats from run to run,
 * and then that equal seeds give equal sequences. The log tests cover sinks, capture, the escaping
 * of ill-formed bytes and which world the free functions write to.
 */
#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "corvel/platform/Random.hpp"
#include "corvel/platform/World.hpp"

namespace corvel::enginetest {
namespace {

// Notes, in each update, how key "A" reads: "held", "down", "up", space-separated.
class KeyProbe : public Component {
public:
    std::vector<std::string> seen;
    void update() override {
        const Input& in = world().input();
        std::string s;
        if (in.GetKey("A")) s += "held ";
        if (in.GetKeyDown("A")) s += "down ";
        if (in.GetKeyUp("A")) s += "up ";
        // Drops the trailing space. The check is needed because pop_back on an empty string is
        // undefined; a frame without any key state is noted as "".
        if (!s.empty()) s.pop_back();
        seen.push_back(s);
    }
};

struct KeyStep {
    std::function<void(Input&)> before;  // between the previous frame and this one
    const char* seen;
};

// Each step's change is made before its frame, so seen[i] belongs to steps[i]. The sizes are
// compared first, as a missed update would otherwise send the loop past the end of seen.
void expectKeySteps(const std::vector<KeyStep>& steps) {
    World world;
    auto& probe = world.createObject("Probe").AddComponent<KeyProbe>();
    for (const auto& step : steps) {
        if (step.before) step.before(world.input());
        world.frame(0.02f);
    }
    ASSERT_EQ(probe.seen.size(), steps.size());
    for (std::size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(probe.seen[i], steps[i].seen) << "frame " << i + 1;
}

TEST(Input, HeldKeyGivesDownOnItsFirstFrameAndUpOnTheFirstFrameWithout) {
    expectKeySteps({
        {nullptr, ""},
        {[](Input& in) { in.setKey("A", true); }, "held down"},
        {nullptr, "held"},
        {[](Input& in) { in.setKey("B", true); }, "held"},
        {[](Input& in) { in.setKey("A", false); }, "up"},
        {nullptr, ""},
    });
}

// A press needs no release: it reads as down in one frame and up in the next. If setKey follows a
// press before that next frame, the key stays held, with neither an up nor a second down.
TEST(Input, PressedKeyLastsOneFrame) {
    expectKeySteps({
        {[](Input& in) { in.pressKey("A"); }, "held down"},
        {nullptr, "up"},
        {nullptr, ""},
        {[](Input& in) { in.pressKey("A"); }, "held down"},
        {[](Input& in) { in.setKey("A", true); }, "held"},
        {nullptr, "held"},
    });
}

TEST(Input, KeyPressedAndReleasedBetweenFramesGoesDownAndUpInTheNext) {
    expectKeySteps({
        {[](Input& in) {
             in.setKey("A", true);
             in.setKey("A", false);
         },
         "down up"},
        {nullptr, ""},
        {[](Input& in) { in.setKey("A", true); }, "held down"},
        // Released and pressed again between frames: still held, no new edge.
        {[](Input& in) {
             in.setKey("A", false);
             in.setKey("A", true);
         },
         "held"},
    });
}

TEST(Input, KeyCodesReachTheKeysByTheirNames) {
    EXPECT_EQ(keyName(KeyCode::LeftArrow), "LeftArrow");
    EXPECT_EQ(keyName(KeyCode::Alpha7), "7");
    EXPECT_EQ(keyName(KeyCode::Q), "Q");
    EXPECT_EQ(keyName(KeyCode::None), "");
    EXPECT_EQ(static_cast<int>(KeyCode::LeftArrow), 276);
    EXPECT_EQ(static_cast<int>(KeyCode::Space), 32);

    Input input;
    input.pressKey("LeftArrow");
    // Key changes show in the queries once a frame begins. No world runs here, so the test begins
    // it itself.
    input.beginFrame();
    EXPECT_TRUE(input.GetKeyDown(KeyCode::LeftArrow));
    EXPECT_TRUE(input.GetKey(KeyCode::LeftArrow));
    EXPECT_FALSE(input.GetKey(KeyCode::RightArrow));
    EXPECT_FALSE(input.GetKey(KeyCode::None));
}

TEST(Random, IntegerRangeNeverReachesItsUpperBound) {
    struct Case {
        int min, max;
    };
    // The spans are small, so max - min below can't overflow even for the cases at the ends of
    // int, and 2000 draws are plenty to meet at most ten values.
    const Case cases[] = {{0, 1}, {-3, 3}, {0, 10}, {INT_MIN, INT_MIN + 2}, {INT_MAX - 3, INT_MAX}};
    Random random(11);
    for (const Case& c : cases) {
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.min) << c.min << ".." << c.max;
            ASSERT_LT(v, c.max) << c.min << ".." << c.max;
            seen.insert(v);
        }
        // Small spans: every value turns up.
        EXPECT_EQ(seen.size(), static_cast<std::size_t>(c.max - c.min)) << c.min << ".." << c.max;
    }
}

// The span from INT_MIN to INT_MAX is 2^32 - 1, which doesn't fit an int, so a width computed in
// int would overflow.
TEST(Random, FullIntegerRangeCoversBothSigns) {
    Random random(5);
    bool negative = false, positive = false;
    for (int i = 0; i < 200; ++i) {
        const int v = random.Range(INT_MIN, INT_MAX);
        ASSERT_NE(v, INT_MAX);
        negative |= v < 0;
        positive |= v > 0;
    }
    EXPECT_TRUE(negative && positive);
}

// Equal or reversed bounds leave nothing to draw from; the first argument is returned, even when
// it is INT_MAX.
TEST(Random, EmptyIntegerRangeGivesItsMinimum) {
    Random random(3);
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 3), 5);
    EXPECT_EQ(random.Range(INT_MAX, INT_MIN), INT_MAX);
}

// Unlike the integer range, the float range may return its upper bound, hence ASSERT_LE.
TEST(Random, FloatsStayWithinBothEndsAndSpreadOverTheRange) {
    Random random(7);
    constexpr int kDraws = 200000;
    // Each start value lies beyond the range on the far side, so the first draw replaces it.
    float lowest = 10, highest = -10, lowestValue = 2, highestValue = -1;
    double sum = 0;
    for (int i = 0; i < kDraws; ++i) {
        const float v = random.Range(-2.0f, 3.0f);
        ASSERT_GE(v, -2.0f);
        ASSERT_LE(v, 3.0f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        sum += v;
        const float u = random.value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        lowestValue = std::min(lowestValue, u);
        highestValue = std::max(highestValue, u);
    }
    // A draw falls below -1.999 with a chance of 0.001 / 5, so about 40 of the 200000 should. The
    // limits for value() are set to the same chance.
    EXPECT_LT(lowest, -1.999f);
    EXPECT_GT(highest, 2.999f);
    // The mean of -2 to 3 is 0.5. The average of this many draws strays by about 0.003, so 0.02
    // leaves ample room.
    EXPECT_NEAR(sum / kDraws, 0.5, 0.02);
    EXPECT_LT(lowestValue, 0.0002f);
    EXPECT_GT(highestValue, 0.9998f);
    EXPECT_EQ(random.Range(4.0f, 4.0f), 4.0f);
}

// Mixes the three kinds of draw, so two generators give equal lists only if they stay in step
// across all of them.
std::vector<double> draws(Random& random) {
    std::vector<double> out;
    for (int i = 0; i < 50; ++i) {
        out.push_back(random.Range(0, 1000));
        out.push_back(random.Range(0.0f, 1.0f));
        out.push_back(random.value());
    }
    return out;
}

TEST(Random, EqualSeedsReplayTheSameSequence) {
    Random first(42), second(42), other(43);
    const auto sequence = draws(first);
    EXPECT_EQ(draws(second), sequence);
    EXPECT_NE(draws(other), sequence);

    // This generator has already made its draws; seeding must start the sequence afresh, whatever
    // came before.
    other.seed(42);
    EXPECT_EQ(draws(other), sequence);
    WorldOptions options;
    options.seed = 42;
    World world(options);
    EXPECT_EQ(draws(world.random()), sequence);
}

TEST(Log, CaptureKeepsLinesFromThenOnWithTheirLevels) {
    Log log;
    std::vector<std::string> sunk;
    // The sink gets "before" as well, while the capture, begun after it, does not.
    log.addSink([&](const LogLine& line) {
        sunk.push_back(std::string(logLevelName(line.level)) + ": " + line.text);
    });
    log.info("before");
    const auto& lines = log.capture();
    log.info("one");
    log.warning("two");
    log.error("three");
    EXPECT_EQ(lines, (std::vector<LogLine>{{LogLevel::Info, "one"},
                                           {LogLevel::Warning, "two"},
                                           {LogLevel::Error, "three"}}));
    EXPECT_EQ(sunk, (std::vector<std::string>{"info: before", "info: one", "warning: two",
                                              "error: three"}));
}

TEST(Log, EveryLineIsValidUtf8) {
    Log log;
    const auto& lines = log.capture();
    // A lone continuation byte, a cut sequence, a surrogate; newlines and "é" stay as they are.
    log.error("a\x80 b\xc3 c\xed\xa0\x80 d\né");
    // Each offending byte becomes a backslash, an x and two capital hex digits, so the three bytes
    // of the surrogate give three escapes. The é is well formed as C3 A9 and passes unchanged.
    EXPECT_EQ(
        lines,
        (std::vector<LogLine>{{LogLevel::Error, "a\\x80 b\\xC3 c\\xED\\xA0\\x80 d\n\xc3\xa9"}}));
}

// Creating a world makes it current, and its end gives the place back to the one before. The inner
// block therefore sets where each line lands.
TEST(Log, FreeFunctionsWriteToTheCurrentWorld) {
    World outer;
    const auto& outerLines = outer.log().capture();
    {
        World inner;
        const auto& innerLines = inner.log().capture();
        logWarning("inside");
        ASSERT_EQ(innerLines.size(), 1u);
        EXPECT_EQ(innerLines[0], (LogLine{LogLevel::Warning, "inside"}));
        EXPECT_EQ(&World::current(), &inner);
    }
    EXPECT_EQ(&World::current(), &outer);
    logError("outside");
    EXPECT_EQ(outerLines, (std::vector<LogLine>{{LogLevel::Error, "outside"}}));
}

}  // namespace
}  // namespace corvel::enginetest
