// Delayed events: the frame their hook fires in, retriggering, game and real time, the
// countdown display; random events.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ValueTestSupport.hpp"
#include "corvel/cards/DelayedEvent.hpp"
#include "corvel/cards/RandomEvents.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/Random.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

// Exact in binary, so the countdown's sums carry no rounding.
constexpr float kDt = 0.25f;

// Shared world and firing record. Events made through makeEvent append the world's frame number to
// fired when their hook runs, so expected values are frame numbers, absolute unless a test
// subtracts a base.
class DelayedEventTest : public ::testing::Test {
protected:
    DelayedEvent& makeEvent(float delay, bool retriggerable = false, bool unscaled = false,
                            bool onStart = false) {
        DelayedEvent& e = world.createObject("Timer").AddComponent<DelayedEvent>();
        e.delay = delay;
        e.retriggerable = retriggerable;
        e.unscaledTime = unscaled;
        e.startOnStart = onStart;
        // Registered before a test can add its own listeners. The number pushed is the frame the
        // hook ran in, not the frame in which the countdown reached its end.
        e.AfterDelay.AddListener([this] { fired.push_back(world.time().frameCount); });
        return e;
    }
    void frame(int count = 1) {
        for (int i = 0; i < count; ++i) world.frame(kDt);
    }

    World world;
    std::vector<std::int64_t> fired;
};

TEST_F(DelayedEventTest, FiresOnceTheCountdownHasRunOutAndOneMoreFrameHasPassed) {
    struct Case {
        const char* name;
        float delay;
        bool retriggerable;
        // Frames after which startEventdelay is called (a call between frames k and k+1
        // counts like one made during frame k).
        std::vector<int> starts;
        std::vector<std::int64_t> fires;
    };
    // Started after frame s, delay d: d / kDt frames count down (s .. s + d/kDt - 1), the
    // next frame sees it run out, the one after fires.
    const Case cases[] = {
        {"once", 1, false, {1}, {6}},
        {"second start ignored while counting", 1, false, {1, 3}, {6}},
        {"retriggered", 1, true, {1, 3}, {8}},
        {"started again after firing", 1, false, {1, 7}, {6, 12}},
        {"delay 0: the next frame", 0, false, {2}, {3}},
        {"negative delay: the next frame", -1, false, {2}, {3}},
        {"delay between frames rounds up", 0.6f, false, {1}, {5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DelayedEvent& e = world.createObject("Timer").AddComponent<DelayedEvent>();
        e.delay = c.delay;
        e.retriggerable = c.retriggerable;
        std::vector<std::int64_t> firedAt;
        e.AfterDelay.AddListener([&] { firedAt.push_back(world.time().frameCount); });
        // The cases share one world whose frame number keeps growing; subtracting this base makes
        // each case's frames start at 1 again.
        const std::int64_t base = world.time().frameCount;
        std::size_t next = 0;
        // The latest expected firing is in frame 12, so 20 frames leave room for an unwanted extra
        // firing to show up.
        for (int f = 1; f <= 20; ++f) {
            frame();
            if (next < c.starts.size() && c.starts[next] == f) {
                e.startEventdelay();
                ++next;
            }
        }
        for (std::int64_t& at : firedAt) at -= base;
        EXPECT_EQ(firedAt, c.fires);
        EXPECT_FALSE(e.isTimerActive());
        // The hook holds a reference to firedAt, which ends with this iteration, so the event is
        // removed before the next case begins.
        world.destroy(e.gameObject());
        frame();
    }
}

// The start happens in frame 1 and that frame already counts: 1 to 4 count down, 5 sees the end, 6
// fires.
TEST_F(DelayedEventTest, StartOnStartCountsFromTheStartFrame) {
    DelayedEvent& e = makeEvent(1, false, false, true);
    frame();
    EXPECT_TRUE(e.isTimerActive());
    frame(4);
    EXPECT_TRUE(fired.empty());
    frame();
    EXPECT_EQ(fired, std::vector<std::int64_t>{6});
    EXPECT_FALSE(e.isTimerActive());
}

// The event restarts at its start in frame 2, counts in 2 to 5 and fires in 7. Had the early
// call's countdown been kept, it would have fired in 6. The first event, destroyed while counting,
// must add nothing either, since its hook writes to the same vector.
TEST_F(DelayedEventTest, StartOnStartReplacesACountdownStartedBeforeTheStart) {
    DelayedEvent& e = makeEvent(1, false, false, true);
    frame();
    world.destroy(e.gameObject());
    DelayedEvent& early = makeEvent(1, false, false, true);
    // Before its start, as another component's awake would.
    early.startEventdelay();
    frame(12);
    EXPECT_EQ(fired, std::vector<std::int64_t>{7});
}

// At half speed a frame takes off 0.125, so a delay of 1 needs eight steps: frames 1 to 8 count, 9
// sees the end, 10 fires. At scale 0 nothing is taken off and the timer stays active.
TEST_F(DelayedEventTest, GameTimeFollowsTheTimeScaleAndRealTimeDoesNot) {
    struct Case {
        const char* name;
        float timeScale;
        bool unscaled;
        std::vector<std::int64_t> fires;
    };
    const Case cases[] = {
        {"game time", 1, false, {6}},
        {"half speed", 0.5f, false, {10}},
        {"paused", 0, false, {}},
        {"real time, paused", 0, true, {6}},
        {"real time, half speed", 0.5f, true, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fired.clear();
        DelayedEvent& e = makeEvent(1, false, c.unscaled);
        world.time().timeScale = c.timeScale;
        // Run after the scale is set and before the start, because the start call takes the first
        // step itself and should use a frame time that has the new scale.
        frame();
        const std::int64_t base = world.time().frameCount - 1;
        e.startEventdelay();
        frame(20);
        for (std::int64_t& at : fired) at -= base;
        EXPECT_EQ(fired, c.fires);
        EXPECT_EQ(e.isTimerActive(), c.fires.empty());
        world.time().timeScale = 1;
        world.destroy(e.gameObject());
        frame();
    }
}

// The timer's active flag must not be cleared after the hook returns, or the countdown begun
// inside it would be lost. Firing frames are three apart: started in 4, it counts in 4 and 5, sees
// the end in 6 and fires in 7.
TEST_F(DelayedEventTest, AHookThatRetriggersKeepsTheNewCountdownActive) {
    DelayedEvent& e = makeEvent(0.5f, true);
    int rounds = 0;
    e.AfterDelay.AddListener([&] {
        if (++rounds < 3) e.startEventdelay();
    });
    frame();
    e.startEventdelay();
    // Each round: two frames count, one sees the end, one fires and starts the next round.
    frame(4);
    EXPECT_EQ(fired, std::vector<std::int64_t>{4});
    EXPECT_TRUE(e.isTimerActive());
    frame(8);
    EXPECT_EQ(fired, (std::vector<std::int64_t>{4, 7, 10}));
    EXPECT_FALSE(e.isTimerActive());
}

TEST_F(DelayedEventTest, TheCountdownShowsTheTimeLeftOnTextAndSlider) {
    struct Case {
        const char* format;
        float delay;
        // After the start and after each frame until the hook has fired; the frame that
        // sees the end changes nothing.
        std::vector<std::string> texts;
        std::vector<float> sliderValues;
    };
    const Case cases[] = {
        // Whole seconds, halves away from zero, nothing once they round to 0.
        {"#",
         2.5f,
         {"2", "2", "2", "2", "1", "1", "1", "1", "", "", ""},
         {2.25f, 2, 1.75f, 1.5f, 1.25f, 1, 0.75f, 0.5f, 0.25f, 0, 0}},
        // The last update may show a little below 0; the slider holds at its minimum.
        {"0.00", 0.625f, {"0.38", "0.13", "-0.13", "-0.13"}, {0.375f, 0.125f, 0, 0}},
        {"", 0.75f, {"0.5", "0.25", "0", "0"}, {0.5f, 0.25f, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        Text& text = world.createObject("CountdownText").AddComponent<Text>();
        Slider& slider = world.createObject("CountdownSlider").AddComponent<Slider>();
        DelayedEvent& e = makeEvent(c.delay);
        e.countdownDisplay.countdownFormat = c.format;
        e.countdownDisplay.countdownText = &text;
        e.countdownDisplay.countdownSlider = &slider;
        frame();
        std::vector<std::string> texts;
        std::vector<float> values;
        e.startEventdelay();
        // Sampling comes before each frame, so the first entry shows the start call's own step:
        // 2.5 is already 2.25. The loop stops once the hook has fired; guard ends it if that does
        // not happen.
        for (int guard = 0; e.isTimerActive() && guard < 100; ++guard) {
            texts.push_back(text.text);
            values.push_back(slider.value);
            frame();
        }
        EXPECT_EQ(texts, c.texts);
        // Exact comparison works because the delays and kDt are sums of powers of two, so no step
        // rounds.
        EXPECT_EQ(values, c.sliderValues);
        EXPECT_EQ(slider.maxValue, c.delay);
        world.destroy(text.gameObject());
        world.destroy(slider.gameObject());
        world.destroy(e.gameObject());
        frame();
    }
}

TEST(RandomEventsTest, EachCallInvokesOneHookDrawnFromTheWorldsSource) {
    constexpr std::uint64_t kSeed = 11;
    World world{WorldOptions{{}, kSeed, {}}};
    RandomEvents& events = world.createObject("Random").AddComponent<RandomEvents>();
    std::vector<int> chosen;
    events.randomEvents.resize(3);
    for (int i = 0; i < 3; ++i)
        events.randomEvents[static_cast<std::size_t>(i)].AddListener(
            [&chosen, i] { chosen.push_back(i); });
    // A second generator with the same seed replays the world's draws. The sequences match only if
    // a call makes exactly one draw over 0 to 2 and nothing else in the world draws in between.
    Random same(kSeed);
    std::vector<int> expected;
    int counts[3] = {0, 0, 0};
    for (int call = 0; call < 300; ++call) {
        events.executeRandomEvent();
        expected.push_back(same.Range(0, 3));
        ++counts[expected.back()];
    }
    EXPECT_EQ(chosen, expected);
    // 300 calls over three hooks average 100 each; 60 is a loose lower bound, and the fixed seed
    // makes the result repeatable.
    for (int count : counts) EXPECT_GT(count, 60);
}

TEST(RandomEventsTest, AnEmptyListInvokesNothingAndWarns) {
    World world;
    // Taken by reference before the call, so the line logged later can be read through it.
    const std::vector<LogLine>& log = world.log().capture();
    RandomEvents& events = world.createObject("Random").AddComponent<RandomEvents>();
    events.executeRandomEvent();
    EXPECT_EQ(testsupport::linesAt(log, LogLevel::Warning),
              std::vector<std::string>{"Corvel warning (RandomEvents): 'Random' has no random "
                                       "events; nothing is invoked."});
}

}  // namespace
}  // namespace corvel
