/*
 * Tests two components that act on values: a timer that fires an event while its conditions hold,
 * and images that look up a value on refresh. The timer is judged by counting frames, the images
 * by the errors they log.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "ValueTestSupport.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/values/valueDependentImages.hpp"
#include "corvel/values/valueDependentTimer.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

constexpr float kDt = 0.02f;

class PresentersTest : public ::testing::Test {
protected:
    PresentersTest() { world.createObject("Values").AddComponent<valueManager>(); }

    World world;
    // Declared after the world it reads from. Being initialised before the constructor body runs,
    // it also captures what the setup logs.
    const std::vector<LogLine>& log = world.log().capture();
};

// The negative period is treated like NaN and infinity: the timer fires once a frame instead of
// never or without end.
TEST_F(PresentersTest, APeriodThatIsNoFiniteNumberCountsAsZero) {
    for (const float period :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -3.0f}) {
        SCOPED_TRACE(period);
        auto& timer = world.createObject("Timer").AddComponent<valueDependentTimer>();
        timer.deltaTimeCycle = period;
        int fired = 0;
        timer.OnConditionsTrue.AddListener([&] { ++fired; });
        for (int i = 0; i < 6; ++i) world.frame(kDt);
        // Started in the first frame, first fired in the second, then once a frame.
        EXPECT_EQ(fired, 5);
        world.destroy(timer.gameObject());
        world.frame(kDt);
    }
}

// Four refreshes miss the value but only two errors appear, one for each stretch without it.
// Finding it in between makes the next miss count as new.
TEST_F(PresentersTest, AMissingValueIsReportedAgainOnlyAfterItWasFound) {
    auto& images = world.createObject("Images").AddComponent<valueDependentImages>();
    images.modifier = valueDefinitions::money;
    images.refresh();
    images.refresh();
    testsupport::addValueUnder(world, nullptr, "Money", valueDefinitions::money, 5);
    world.frame(kDt);
    images.refresh();
    EXPECT_EQ(images.value, 5);
    // The value is gone again: the manager in charge now has none.
    valueManager::instance = nullptr;
    world.createObject("Other").AddComponent<valueManager>();
    images.refresh();
    images.refresh();
    EXPECT_EQ(testsupport::linesAt(log, LogLevel::Error),
              (std::vector<std::string>{"The value 'money' couldn't be found int the manager.",
                                        "The value 'money' couldn't be found int the manager."}));
}

}  // namespace
}  // namespace corvel
