/*
 * Tests integer counters kept in a persistent store and the calculator that feeds them. A counter
 * loads its number at start, and its operations read the store again before they change and write
 * it, so counters with the same key stay in step. The calculator sums weighted values and extra
 * counters, tells a listener the exact score, then has one counter keep the last result and
 * another the best. Cases write amounts and stored numbers directly, so the setup must have run a
 * frame for counters and values to be started.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/scoreCalculator.hpp"
#include "corvel/values/scoreCounter.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

constexpr float kDt = 0.02f;

class ScoreCounterTest : public ::testing::Test {
protected:
    // Several counters may use one key, and the tests rely on that. Key and pattern are set before
    // the first frame, in which the counter loads.
    scoreCounter& addCounter(const std::string& key, const std::string& formatter = "0") {
        SceneObject& object = world.createObject(key);
        auto& counter = object.AddComponent<scoreCounter>();
        counter.key = key;
        counter.formatter = formatter;
        return counter;
    }

    World world;
};

TEST_F(ScoreCounterTest, LoadsAtStartThroughTheScrambledStore) {
    SecureKeystash::SetInt("best", 42);
    scoreCounter& counter = addCounter("best");
    // Still 0 although 42 is stored, because loading waits for the start.
    EXPECT_EQ(counter.score, 0);
    world.frame(kDt);
    EXPECT_EQ(counter.score, 42);
    counter.setScore(7);
    EXPECT_EQ(SecureKeystash::GetInt("best"), 7);
    EXPECT_FALSE(world.store().HasKey("best")) << "the key is never stored in plain";
}

TEST_F(ScoreCounterTest, EveryOperationReadsTheStoreFirst) {
    scoreCounter& a = addCounter("played");
    scoreCounter& b = addCounter("played");
    world.frame(kDt);
    // The store goes 0, 1, 2, then 5 through setMaxScore, then 8. Had the last increase used the 2
    // that a remembered, it would have ended at 5.
    a.increase(1);
    b.increase(1);
    EXPECT_EQ(b.score, 2);
    EXPECT_EQ(a.getScore(), 2);
    b.setMaxScore(5);
    a.increase(3);
    EXPECT_EQ(a.score, 8);
    EXPECT_EQ(SecureKeystash::GetInt("played"), 8);
}

// The comparison is with the stored number and is signed, so -30 beats -40. The write happens even
// when the number stays the same.
TEST_F(ScoreCounterTest, SetMaxScoreKeepsTheLargerAndAlwaysWrites) {
    struct Case {
        std::optional<std::int32_t> stored;
        std::int32_t offered;
        std::int32_t kept;
    };
    const Case cases[] = {
        {50, 20, 50},
        {50, 90, 90},
        {50, 50, 50},
        {-30, -40, -30},
        {-30, 10, 10},
        // Nothing stored reads as 0, which is written back even for a smaller number.
        {std::nullopt, -5, 0},
    };
    scoreCounter& counter = addCounter("max");
    world.frame(kDt);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.offered));
        // Empties the store so that the last case finds nothing under the key instead of the
        // number left by the case before.
        world.store().DeleteAll();
        if (c.stored) SecureKeystash::SetInt("max", *c.stored);
        counter.score = 12345;  // stale: the stored number decides
        counter.setMaxScore(c.offered);
        EXPECT_EQ(counter.score, c.kept);
        ASSERT_TRUE(SecureKeystash::HasKey("max"));
        EXPECT_EQ(SecureKeystash::GetInt("max"), c.kept);
    }
}

// One below the maximum plus 5 would overflow a 32-bit integer; the sum is held at the end of the
// range instead, and likewise at the lower end.
TEST_F(ScoreCounterTest, IncreaseStopsAtTheEndsOfTheRange) {
    scoreCounter& counter = addCounter("big");
    world.frame(kDt);
    counter.setScore(std::numeric_limits<std::int32_t>::max() - 1);
    counter.increase(5);
    EXPECT_EQ(counter.score, std::numeric_limits<std::int32_t>::max());
    counter.setScore(std::numeric_limits<std::int32_t>::min() + 1);
    counter.increase(-5);
    EXPECT_EQ(counter.score, std::numeric_limits<std::int32_t>::min());
}

TEST_F(ScoreCounterTest, ShowsTheCounterWithItsPatternEveryFrame) {
    struct Case {
        std::string formatter;
        std::int32_t score;
        std::string shown, shownAfterIncrease;
    };
    const Case cases[] = {
        {"0", 1234, "1234", "1235"},
        {"0.00", 1234, "1234.00", "1235.00"},
        {"#,##0", 1234567, "1,234,567", "1,234,568"},
        {"0", -12, "-12", "-11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formatter);
        // Stored before the counter exists, as it is read when the counter starts. The single
        // frame below covers both the start and the first display.
        SecureKeystash::SetInt("shown", c.score);
        scoreCounter& counter = addCounter("shown", c.formatter);
        Text& text = counter.gameObject().AddComponent<Text>();
        counter.scoreValue = &text;
        world.frame(kDt);
        EXPECT_EQ(text.text, c.shown);
        // Operations keep the text current.
        counter.increase(1);
        world.frame(kDt);
        EXPECT_EQ(text.text, c.shownAfterIncrease);
        // Removes the counter before the next case adds another under the same key and name.
        world.destroy(counter.gameObject());
        world.frame(kDt);
    }
}

// A value manager with money and people, a last-score and a best-score counter.
class ScoreCalculatorTest : public ::testing::Test {
protected:
    // The manager and its values are put together outside the world and adopted as one tree. The
    // frame at the end starts them along with the counters.
    ScoreCalculatorTest() {
        auto values = std::make_unique<SceneObject>("Values");
        values->AddComponent<valueManager>();
        money = &addValue(*values, valueDefinitions::money);
        people = &addValue(*values, valueDefinitions::people);
        world.adopt(std::move(values));
        SceneObject& scores = world.createObject("Scores");
        calculator = &scores.AddComponent<scoreCalculator>();
        last = &counterOn("Last", "lastScore");
        best = &counterOn("Best", "bestScore");
        calculator->highScore = last;
        calculator->maxHighScore = best;
        calculator->onNewScore = [this](float s) { heard.push_back(s); };
        world.frame(kDt);
    }

    // The limits are widened to leave room for negative amounts. Tests that assign value directly
    // are not held to them: an amount of 1e12 reaches the calculator unchanged.
    static ValueScript& addValue(SceneObject& parent, valueDefinitions::values type) {
        auto object = std::make_unique<SceneObject>(std::string(valueName(type)));
        auto& value = object->AddComponent<ValueScript>();
        value.valueType = type;
        value.limits.min = -1000;
        value.limits.max = 1000;
        parent.addChild(std::move(object));
        return value;
    }
    scoreCounter& counterOn(const std::string& name, const std::string& key) {
        auto& counter = world.createObject(name).AddComponent<scoreCounter>();
        counter.key = key;
        return counter;
    }

    World world;
    ValueScript* money = nullptr;
    ValueScript* people = nullptr;
    scoreCalculator* calculator = nullptr;
    scoreCounter* last = nullptr;
    scoreCounter* best = nullptr;
    // Scores passed to the listener, in order; a test that calculates more than once clears them
    // between rounds.
    std::vector<float> heard;
};

// Counters store whole numbers, with halves going to even: 12.5 becomes 12, 13.5 becomes 14 and
// -2.5 becomes -2. A weighted case is -30 * 1 + 10 * 0.5 = -25, which replaces a best of -50 but
// not one of 10.
TEST_F(ScoreCalculatorTest, WeightedSumRoundedHalvesToEven) {
    struct Case {
        float money, people, moneyWeight, peopleWeight;
        std::int32_t bestBefore;
        float score;
        std::int32_t last, best;
    };
    const Case cases[] = {
        {40, 25, 1, 2, 50, 90, 90, 90},         {40, 25, 1, 2, 120, 90, 90, 120},
        {12.5f, 0, 1, 1, 0, 12.5f, 12, 12},     {13.5f, 0, 1, 1, 0, 13.5f, 14, 14},
        {-2.5f, 0, 1, 1, 0, -2.5f, -2, 0},      {-30, 10, 1, 0.5f, 10, -25, -25, 10},
        {-30, 10, 1, 0.5f, -50, -25, -25, -25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.money) + " " + std::to_string(c.people));
        money->value = c.money;
        people->value = c.people;
        calculator->scoreValues = {{valueDefinitions::money, c.moneyWeight},
                                   {valueDefinitions::people, c.peopleWeight}};
        SecureKeystash::SetInt("bestScore", c.bestBefore);
        // Larger than any score in the table, so a last score that only kept the maximum would be
        // caught.
        SecureKeystash::SetInt("lastScore", 999);
        heard.clear();
        calculator->calculateScore();
        EXPECT_FLOAT_EQ(calculator->score, c.score);
        EXPECT_EQ(SecureKeystash::GetInt("lastScore"), c.last) << "the last run overwrites";
        EXPECT_EQ(SecureKeystash::GetInt("bestScore"), c.best);
        // One calculation calls the listener exactly once.
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_FLOAT_EQ(heard[0], c.score) << "the listener hears the unrounded score";
    }
}

// 40 * 0.5 + 10 = 30. Using the 3 that the counter remembers would give 23. The null entry is
// passed over.
TEST_F(ScoreCalculatorTest, ExtraCountersAddTheirStoredNumbers) {
    scoreCounter& bonus = counterOn("Bonus", "bonus");
    world.frame(kDt);
    bonus.setScore(3);
    SecureKeystash::SetInt("bonus", 10);  // written elsewhere since: the store decides
    money->value = 40;
    calculator->scoreValues = {{valueDefinitions::money, 0.5f}};
    calculator->extraScores = {&bonus, nullptr};
    calculator->calculateScore();
    EXPECT_FLOAT_EQ(calculator->score, 30);
    EXPECT_EQ(bonus.score, 10);
    EXPECT_EQ(SecureKeystash::GetInt("lastScore"), 30);
}

// Both counters and the listener are optional: the score is still worked out as 7 * 2 = 14, and
// nothing is stored.
TEST_F(ScoreCalculatorTest, WorksWithoutCountersOrListener) {
    calculator->highScore = nullptr;
    calculator->maxHighScore = nullptr;
    calculator->onNewScore = nullptr;
    money->value = 7;
    calculator->scoreValues = {{valueDefinitions::money, 2}};
    calculator->calculateScore();
    EXPECT_FLOAT_EQ(calculator->score, 14);
    EXPECT_FALSE(SecureKeystash::HasKey("lastScore"));
    EXPECT_FALSE(SecureKeystash::HasKey("bestScore"));
}

// The missing type comes first in the list, which shows that the sum goes on after it.
TEST_F(ScoreCalculatorTest, AValueTypeWithoutAValueIsReportedAndSkipped) {
    const auto& log = world.log().capture();
    money->value = 40;
    calculator->scoreValues = {{valueDefinitions::army, 3}, {valueDefinitions::money, 1}};
    calculator->calculateScore();
    EXPECT_FLOAT_EQ(calculator->score, 40);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], (LogLine{LogLevel::Warning,
                               "Corvel warning (scoreCalculator): no value of type 'army' is "
                               "registered; it adds nothing to the score."}));
}

// 1e12 is far beyond what a 32-bit integer holds, so the score has to be limited before it is
// converted.
TEST_F(ScoreCalculatorTest, ScoresOutsideTheCounterRangeAreHeldAtItsEnds) {
    money->value = 1e12f;
    calculator->scoreValues = {{valueDefinitions::money, 1}};
    calculator->calculateScore();
    EXPECT_EQ(SecureKeystash::GetInt("lastScore"), std::numeric_limits<std::int32_t>::max());
    money->value = -1e12f;
    calculator->calculateScore();
    EXPECT_EQ(SecureKeystash::GetInt("lastScore"), std::numeric_limits<std::int32_t>::min());
}

// A new calculator takes over when it is added, without a frame. Once it is destroyed the instance
// is null, although the calculator from the setup is still alive.
TEST_F(ScoreCalculatorTest, TheLatestCalculatorIsTheInstance) {
    EXPECT_EQ(scoreCalculator::instance, calculator);
    SceneObject& other = world.createObject("Other");
    auto& second = other.AddComponent<scoreCalculator>();
    EXPECT_EQ(scoreCalculator::instance, &second);
    world.destroy(other);
    world.frame(kDt);
    EXPECT_EQ(scoreCalculator::instance, nullptr);
}

}  // namespace
}  // namespace corvel
