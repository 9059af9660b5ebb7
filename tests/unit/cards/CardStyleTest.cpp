/*
 * Checks that a style set on a card reaches its front and back images, and that a style list finds
 * its entries by name. The fixture wires both images into the style component and runs one frame,
 * so each card test starts from a card that has no style yet. The tests then set a style, step the
 * world and read the images back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "corvel/cards/CardStyle.hpp"
#include "corvel/cards/CorvelCardStyleList.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

// Differs from kRed, so an image's colour tells whether the style or the template's look was
// written last.
const Color kTemplateTint{0.5f, 0.5f, 0.5f, 1};
const Color kRed{1, 0, 0, 1};

class CardStyleTest : public ::testing::Test {
protected:
    CardStyleTest() {
        red.name = "Red";
        red.cardColor = kRed;
        red.icon = &star;
        SceneObject& card = world.createObject("Card");
        front = &card.AddComponent<Image>();
        front->sprite = &templateFront;
        front->color = kTemplateTint;
        back = &world.createObject("Back", &card).AddComponent<Image>();
        back->color = kTemplateTint;
        style = &card.AddComponent<CardStyle>();
        style->cardImages.front = front;
        style->cardImages.back = back;
        world.frame(0.02f);
    }

    World world;
    Sprite templateFront, star;
    CorvelCardStyle red;
    Image* front = nullptr;
    Image* back = nullptr;
    CardStyle* style = nullptr;
};

TEST_F(CardStyleTest, WithoutAStyleTheCardKeepsItsTemplatesLookAndIsNamedDefault) {
    world.frame(0.02f);
    EXPECT_EQ(style->GetStyleName(), "default");
    EXPECT_EQ(front->color, kTemplateTint);
    EXPECT_EQ(front->sprite.get(), &templateFront);
}

TEST_F(CardStyleTest, ANewStyleAppliesInTheNextFrameAndTheSameOneAgainDoesNotRefresh) {
    style->SetStyle(&red);
    // SetStyle alone leaves the images untouched; the new colour shows only after the next frame.
    EXPECT_EQ(front->color, kTemplateTint);
    world.frame(0.02f);
    EXPECT_EQ(style->GetStyleName(), "Red");
    EXPECT_EQ(front->color, kRed);
    EXPECT_EQ(back->color, kRed);
    // No front picture in the style: the template's stays.
    EXPECT_EQ(front->sprite.get(), &templateFront);

    // Changed by something else after the style applied: setting the same style leaves it.
    front->color = kTemplateTint;
    style->SetStyle(&red);
    world.frame(0.02f);
    EXPECT_EQ(front->color, kTemplateTint);
    // Unlike SetStyle, Refresh reapplies the current style at once, with no frame in between.
    style->Refresh();
    EXPECT_EQ(front->color, kRed);
}

TEST(CorvelCardStyleList, FindsTheFirstStyleOfANameAndSkipsEntriesWithoutOne) {
    CorvelCardStyle first, second, other;
    first.name = second.name = "Noble";
    other.name = "noble";
    CorvelCardStyleList list;
    // The null entry comes first, so each lookup has to pass it; "noble" before "Noble" shows that
    // case matters.
    list.cardStyles = {{nullptr}, {&other}, {&first}, {&second}};
    EXPECT_EQ(list.GetStyle("Noble"), &first);
    EXPECT_EQ(list.GetStyle("noble"), &other);
    EXPECT_EQ(list.GetStyle(""), nullptr);
    EXPECT_TRUE(list.HasStyle("Noble"));
    EXPECT_FALSE(list.HasStyle("Peasant"));
}

}  // namespace
}  // namespace corvel
