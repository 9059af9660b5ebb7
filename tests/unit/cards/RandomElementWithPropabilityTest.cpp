#include "corvel/cards/RandomElementWithPropability.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

// Three stand-in card templates and a chooser filled with given weights.
class WeightedChoiceTest : public ::testing::Test {
protected:
    void fill(const std::vector<float>& weights) {
        chooser.resetElements();
        for (std::size_t i = 0; i < weights.size(); ++i)
            chooser.addElement(TemplateRef{&cards[i]}, weights[i]);
    }
    // The index of the picked card, or -1 for none.
    int indexOf(TemplateRef picked) const {
        for (std::size_t i = 0; i < cards.size(); ++i)
            if (picked.root == &cards[i]) return static_cast<int>(i);
        return -1;
    }

    std::array<SceneObject, 3> cards{SceneObject("A"), SceneObject("B"), SceneObject("C")};
    RandomElementWithPropability chooser;
};

TEST_F(WeightedChoiceTest, ListKeepsInsertionOrderAndResetEmptiesIt) {
    fill({1, 0.5f, 2});
    ASSERT_EQ(chooser.elements.size(), 3u);
    EXPECT_EQ(chooser.elements[0].go.root, &cards[0]);
    EXPECT_EQ(chooser.elements[2].go.root, &cards[2]);
    EXPECT_FLOAT_EQ(chooser.elements[1].propability, 0.5f);
    chooser.calculateOverallPropability();
    EXPECT_FLOAT_EQ(chooser.overallPropability, 3.5f);

    chooser.resetElements();
    EXPECT_TRUE(chooser.elements.empty());
    chooser.calculateOverallPropability();
    EXPECT_EQ(chooser.overallPropability, 0);
}

struct DrawCase {
    std::vector<float> weights;
    float draw;
    int expected;
};

TEST_F(WeightedChoiceTest, DrawLandsOnTheElementWhoseShareHoldsIt) {
    const DrawCase cases[] = {
        {{1, 1, 2}, 0, 0},
        {{1, 1, 2}, 0.5f, 0},
        {{1, 1, 2}, 1, 0},  // on a boundary: the earlier element
        {{1, 1, 2}, 1.5f, 1},
        {{1, 1, 2}, 2, 1},
        {{1, 1, 2}, 2.01f, 2},
        {{1, 1, 2}, 4, 2},
        {{1, 0, 1}, 1, 0},
        {{1, 0, 1}, 1.25f, 2},  // weight 0 is skipped
        {{0, 1}, 0, 0},         // a draw of exactly 0 takes the first, weight 0 or not
        {{0, 1}, 0.25f, 1},
        {{0, 0, 0}, 0, 0},
        {{7}, 7, 0},
        {{0.1f, 0.2f}, 0.31f, 0},  // past the sum, as rounding may leave it: the first
    };
    for (const DrawCase& c : cases) {
        fill(c.weights);
        SCOPED_TRACE("draw " + std::to_string(c.draw) + " over " +
                     std::to_string(c.weights.size()) + " weights");
        EXPECT_EQ(indexOf(chooser.elementForDraw(c.draw)), c.expected);
    }
}

TEST_F(WeightedChoiceTest, DegenerateListsGiveTheFirstOrNothing) {
    World world(WorldOptions{nullptr, 5, {}});
    for (float weight : {0.0f, 3.0f}) {
        fill({weight});
        for (int i = 0; i < 20; ++i) EXPECT_EQ(indexOf(chooser.getRandomElement()), 0);
    }
    fill({0, 0, 0});
    for (int i = 0; i < 20; ++i) EXPECT_EQ(indexOf(chooser.getRandomElement()), 0);

    fill({});
    EXPECT_FALSE(chooser.getRandomElement());
}

TEST_F(WeightedChoiceTest, DrawsFollowTheWeights) {
    World world(WorldOptions{nullptr, 20240611, {}});
    fill({1, 1, 2});
    constexpr int kDraws = 20000;
    std::array<int, 3> counts{};
    for (int i = 0; i < kDraws; ++i) {
        const int picked = indexOf(chooser.getRandomElement());
        ASSERT_GE(picked, 0);
        ++counts[picked];
    }
    EXPECT_FLOAT_EQ(chooser.overallPropability, 4);
    // About six standard deviations: a fixed seed never fails it, a uniform pick does.
    EXPECT_NEAR(counts[0] / double(kDraws), 0.25, 0.02);
    EXPECT_NEAR(counts[1] / double(kDraws), 0.25, 0.02);
    EXPECT_NEAR(counts[2] / double(kDraws), 0.5, 0.02);
}

// The chances must be those of the draw itself: each is compared with the share of an even
// sweep over the draw's range that elementForDraw gives the element.
TEST_F(WeightedChoiceTest, ChancesAreTheSharesOfTheDrawsRange) {
    const std::vector<std::vector<float>> lists = {
        {1, 1, 2}, {1, 0, 1}, {0, 1}, {7}, {0, 0, 0}, {2, -1, 3}, {-1, -2}, {-1, 1, 0.5f},
    };
    constexpr int kSteps = 100000;
    for (const auto& weights : lists) {
        fill(weights);
        SCOPED_TRACE(::testing::PrintToString(weights));
        const std::vector<double> chances = chooser.chances();
        ASSERT_EQ(chances.size(), weights.size());
        chooser.calculateOverallPropability();
        const float total = chooser.overallPropability;
        std::array<double, 3> swept{};
        for (int i = 0; i <= kSteps; ++i) {
            const float r = total * static_cast<float>(i) / kSteps;
            ++swept[static_cast<std::size_t>(indexOf(chooser.elementForDraw(r)))];
        }
        double sum = 0;
        for (std::size_t i = 0; i < weights.size(); ++i) {
            EXPECT_NEAR(chances[i], swept[i] / (kSteps + 1), 1e-3) << "element " << i;
            sum += chances[i];
        }
        EXPECT_NEAR(sum, 1, 1e-12);
    }
    fill({});
    EXPECT_TRUE(chooser.chances().empty());
}

}  // namespace
}  // namespace corvel
