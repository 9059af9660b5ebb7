/*
 * Checks that a failed CORVEL_ASSERT stops the process with the file, line, expression and
 * expectation in its message, and that asking for a missing current world or using an unset
 * reference stops it too. The fixture skips these death tests where the checks are off, while the
 * last test runs in both kinds of build.
 */
#include <gtest/gtest.h>

#include "corvel/platform/Assert.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

class AssertDeathTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!CORVEL_CHECKS) GTEST_SKIP() << "the checks are off in this build";
        // The child runs the statement in a fresh process: the parent's threads do not matter.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
};

TEST_F(AssertDeathTest, AFailedCheckNamesItsPlaceItsExpressionAndTheExpectation) {
    const int answers = 2;
    EXPECT_DEATH(CORVEL_ASSERT(answers == 3, "three answers"),
                 "AssertTest\\.cpp:[0-9]+: CORVEL_ASSERT\\(answers == 3\\) failed: three answers");
}

TEST_F(AssertDeathTest, NoCurrentWorldStopsTheProgram) {
    ASSERT_EQ(World::currentOrNull(), nullptr);
    EXPECT_DEATH(World::current(), "a world is current on this thread");
}

TEST_F(AssertDeathTest, AnEmptyReferenceUsedStopsTheProgram) {
    World world;
    const Ref<SceneObject> never;
    EXPECT_DEATH(static_cast<void>(never->name), "the reference is set");
    // Unlike the reference above, this one was set; once its object is destroyed and a frame has
    // run, it must fail the same check, here through * instead of ->.
    const Ref<SceneObject> gone = &world.createObject("Gone");
    world.destroy(*gone);
    world.frame(0.02f);
    EXPECT_DEATH(static_cast<void>((*gone).name), "the reference is set");
}

TEST(Assert, TheConditionIsEvaluatedOnlyWhereTheChecksAreOn) {
    int evaluated = 0;
    CORVEL_ASSERT(++evaluated == 1, "evaluated once");
    EXPECT_EQ(evaluated, CORVEL_CHECKS ? 1 : 0);
}

}  // namespace
}  // namespace corvel
