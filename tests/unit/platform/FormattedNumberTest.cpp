/*
 * Feeds one FormattedNumber a run of values and patterns and compares each text with a fresh
 * formatNumber call, so a text left from an earlier step is caught.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "corvel/platform/FormattedNumber.hpp"
#include "corvel/platform/NumberText.hpp"

namespace corvel {
namespace {

// The kept text must be what formatting now would give, whatever came before it.
TEST(FormattedNumberTest, TheTextFollowsTheNumberAndThePattern) {
    struct Step {
        double value;
        const char* pattern;
    };
    // Neighbours repeat, or change the value or the pattern alone. 0.0 equals -0.0 and NaN differs
    // from itself, so == on doubles can't fully tell whether the value changed.
    const Step steps[] = {
        {5, "0"},
        {5, "0"},
        {5, "0.00"},
        {5, "0"},
        {6, "0"},
        {0.0, "0.#"},
        {-0.0, "0.#"},
        {-0.04, "0.#"},
        {1234, ""},
        {1234, "#,##0"},
        {1e9, "#,##0"},
        {1e9, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "0"},
        {0.5, "#.##"},
        {0.5, "#.##"},
        {2.5, "0"},
        {3.5, "0"},
        {3.5, "0 %"},
    };
    FormattedNumber kept;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::to_string(step.value) + " with '" + step.pattern + "'");
        EXPECT_EQ(kept.text(step.value, step.pattern), formatNumber(step.value, step.pattern));
    }
}

}  // namespace
}  // namespace corvel
