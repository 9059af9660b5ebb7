// Interface layout and pointer routing, without a renderer.

#include <gtest/gtest.h>

#include <cmath>

#include "corvel/platform/World.hpp"
#include "corvel/presentation/ButtonPressed.hpp"
#include "corvel/presentation/ImageFill.hpp"
#include "corvel/presentation/Layout.hpp"
#include "corvel/presentation/WidgetInput.hpp"

namespace corvel {
namespace {

// The two opposite corners that fix an unrotated rectangle on the screen. For a turned box they
// are only two of its four corners, so the rotation test reads points from the box directly.
struct Corners {
    Vector2 lowerLeft, upperRight;
};

// Asks the box for the points at fractions (0, 0) and (1, 1) of its width and height, so the
// result goes through toScreen as well as rect and shows the effect of scale.
Corners screenCorners(const LayoutBox& box) {
    return {box.corner(0, 0), box.corner(1, 1)};
}

// The tolerance is a thousandth of a unit on each axis. The text in `what` names the table row,
// since a failure inside a loop would otherwise not tell which case broke.
void expectNear(Vector2 actual, Vector2 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
}

TEST(Layout, AnchorsPivotPositionAndSizePlaceAChildInItsParent) {
    struct Case {
        const char* name;
        Transform transform;
        Corners expected;  // in a parent spanning (0, 0) to (200, 100)
    };
    Transform centred;
    centred.sizeDelta = {40, 20};
    Transform moved = centred;
    moved.anchoredPosition = {10, -5};
    Transform cornerPivot = centred;
    cornerPivot.pivot = {0, 0};
    // With the anchors apart, sizeDelta is added to the span between them: 200 - 20 = 180 wide and
    // 100 - 10 = 90 high, centred, which leaves a margin of 10 at the sides and 5 above and below.
    Transform stretched;
    stretched.anchorMin = {0, 0};
    stretched.anchorMax = {1, 1};
    stretched.sizeDelta = {-20, -10};
    // The anchors span the width but share the bottom edge, so the width is 200 + 0 and the height
    // is sizeDelta's own 30. The pivot on the lower edge sits at 0 + 5, so the strip runs from 5
    // to 35.
    Transform bottomStrip;
    bottomStrip.anchorMin = {0, 0};
    bottomStrip.anchorMax = {1, 0};
    bottomStrip.pivot = {0.5f, 0};
    bottomStrip.sizeDelta = {0, 30};
    bottomStrip.anchoredPosition = {0, 5};
    // The 40×20 rectangle becomes 80×10. Scaling is about the pivot at (100, 50), so the centre
    // stays and the corners land at (60, 45) and (140, 55).
    Transform scaled = centred;
    scaled.localScale = {2, 0.5f, 1};
    const Case cases[] = {
        {"centred", centred, {{80, 40}, {120, 60}}},
        {"moved", moved, {{90, 35}, {130, 55}}},
        {"pivot at its corner", cornerPivot, {{100, 50}, {140, 70}}},
        {"stretched with a margin", stretched, {{10, 5}, {190, 95}}},
        {"strip along the bottom", bottomStrip, {{0, 5}, {200, 35}}},
        {"scaled about the pivot", scaled, {{60, 45}, {140, 55}}},
    };
    for (const Case& c : cases) {
        LayoutBox box;
        placeChild({0, 0, 200, 100}, c.transform, box.rect, box.toScreen);
        const Corners got = screenCorners(box);
        expectNear(got.lowerLeft, c.expected.lowerLeft, c.name);
        expectNear(got.upperRight, c.expected.upperRight, c.name);
    }
}

TEST(Layout, TheCanvasFitsTheScreenWholeAndLetterboxesTheRest) {
    struct Case {
        Vector2 screen;
        float scale;
        Vector2 offset;
    };
    // The scale is the smaller of the two side ratios, and half of the room left over goes to each
    // side. For 1920×1080 the ratios are 1.78 and 0.5625; the canvas is then 1080 · 0.5625 = 607.5
    // wide, and (1920 - 607.5) / 2 = 656.25.
    const Case cases[] = {
        {{1080, 1920}, 1, {0, 0}},
        {{540, 960}, 0.5f, {0, 0}},
        {{1080, 2400}, 1, {0, 240}},
        {{1920, 1080}, 0.5625f, {656.25f, 0}},
        {{1, 1}, 1.0f / 1920, {0.21875f, 0}},
    };
    for (const Case& c : cases) {
        const CanvasFit fit = fitCanvas({1080, 1920}, c.screen);
        // The 1×1 screen has a scale of about 0.0005, which the tolerance of expectNear would not
        // tell from zero, so the scale gets a finer one.
        EXPECT_NEAR(fit.scale, c.scale, 1e-6) << c.screen.x << "x" << c.screen.y;
        expectNear(fit.offset, c.offset, "offset");
    }
}

TEST(Layout, ARotatedChildTurnsWithItsParentAndHitsOnlyInsideItsTurnedRectangle) {
    World world;
    SceneObject& card = world.createObject("Card");
    card.transform.sizeDelta = {100, 100};
    card.transform.localEulerAngles.z = 45;
    SceneObject& corner = world.createObject("Corner", &card);
    // Both anchors lie on the card's upper-right corner, so with the default pivot the child's
    // centre coincides with that corner and follows it as the card turns.
    corner.transform.anchorMin = corner.transform.anchorMax = {1, 1};
    corner.transform.sizeDelta = {10, 10};
    SceneObject& hidden = world.createObject("Hidden", &card);
    hidden.SetActive(false);

    std::vector<LayoutBox> boxes;
    // Canvas and screen have the same size, so the fit is 1:1 and positions can be read as canvas
    // units. The parent's box comes before its child's, which the indices below rely on.
    layoutScene(world, {200, 200}, {200, 200}, boxes);
    ASSERT_EQ(boxes.size(), 2u);  // the inactive child is left out
    EXPECT_EQ(boxes[1].object, &corner);
    // The card's upper-right corner, turned 45° anticlockwise about the canvas centre, points
    // straight up: 50·√2 above the centre.
    expectNear(boxes[1].corner(0.5f, 0.5f), {100, 100 + 50 * std::sqrt(2.0f)}, "corner");
    // The turned square reaches 50·√2 ≈ 70.7 above the centre, so a point 65 above it is inside,
    // though the unturned square ends at 50.
    EXPECT_TRUE(boxes[0].hit({100, 165}));
    EXPECT_FALSE(boxes[0].hit({148, 148}));  // inside the unturned square, outside the turned
}

TEST(ImageFill, EachMethodKeepsTheFractionOfTheAreaFillAmountSays) {
    // Sums the triangles that fan out from the first point, each half the cross product of two
    // edges. Writing the bound as `i + 1 < size` keeps an empty fan from wrapping the unsigned
    // size, and gives it an area of 0.
    auto area = [](const std::vector<Vector2>& fan) {
        float sum = 0;
        for (std::size_t i = 1; i + 1 < fan.size(); ++i) {
            const Vector2 a = fan[i] - fan[0], b = fan[i + 1] - fan[0];
            sum += std::fabs(a.x * b.y - a.y * b.x) / 2;
        }
        return sum;
    };
    for (const FillMethod method : {FillMethod::Horizontal, FillMethod::Vertical}) {
        // An amount such as 0.1 suits only the straight fills. A radial fill turns by an angle,
        // and 36° cuts a triangle of 0.5 · 0.5 · tan 36° / 2 ≈ 0.091 from the unit square, so the
        // radial cases keep to turns where area and amount agree.
        for (const float amount : {0.1f, 0.5f, 1.0f})
            EXPECT_NEAR(area(fillPolygon(method, amount)), amount, 1e-5);
    }
    // A radial fill keeps a quarter at a quarter turn, half at a half, all at a full one.
    for (const float amount : {0.25f, 0.5f, 0.75f, 1.0f})
        EXPECT_NEAR(area(fillPolygon(FillMethod::Radial360, amount)), amount, 1e-5) << amount;
    // An eighth of a turn from the top reaches the top-right corner: a triangle of 1/8.
    EXPECT_NEAR(area(fillPolygon(FillMethod::Radial360, 0.125f)), 0.125f, 1e-5);
    // NaN is false in every ordered comparison, so a plain `amount <= 0` would let it through; it
    // has to give no polygon just as zero and negative amounts do.
    for (const float nothing : {0.0f, -1.0f, std::nanf("")})
        EXPECT_TRUE(fillPolygon(FillMethod::Radial360, nothing).empty());
}

// A button that fills the 200×200 screen with a 40×40 toggle over it, at x 130 to 170 and y 80 to
// 120. The point (150, 100) is on both, (20, 20) only on the button, and (300, 300) on neither.
class WidgetRouting : public testing::Test {
protected:
    WidgetRouting() {
        SceneObject& back = widget("Back", {100, 100}, {200, 200});
        button = &back.AddComponent<Button>();
        SceneObject& front = widget("Front", {150, 100}, {40, 40});
        toggle = &front.AddComponent<Toggle>();
        // Starts off, so that a routed click shows as the toggle being on.
        toggle->isOn = false;
        button->onClick.AddListener([this] { ++clicks; });
    }

    SceneObject& widget(const char* name, Vector2 centre, Vector2 size) {
        SceneObject& object = world.createObject(name);
        // Anchoring to the parent's lower-left corner makes anchoredPosition the centre in screen
        // coordinates, because the canvas is laid out at the size of the screen.
        object.transform.anchorMin = object.transform.anchorMax = {0, 0};
        object.transform.anchoredPosition = centre;
        object.transform.sizeDelta = size;
        return object;
    }

    // One frame with the pointer as given.
    void frame(bool held, Vector2 at) {
        // The order matters: the layout must be current before beforeFrame looks for what lies
        // under the pointer, and afterFrame follows the world's own frame. The held state is read
        // in between, because that is what game code sees once a widget has taken the press.
        world.input().setPointer(held, at);
        layoutScene(world, {200, 200}, {200, 200}, boxes);
        routing.beforeFrame(world, boxes);
        heldForGame = world.input().pointerHeld();
        world.frame(0.02f);
        routing.afterFrame(world);
    }

    World world;
    Button* button;
    Toggle* toggle;
    WidgetInput routing;
    std::vector<LayoutBox> boxes;
    int clicks = 0;
    bool heldForGame = false;
};

TEST_F(WidgetRouting, APressGoesToTheTopmostWidgetAndNotToTheGame) {
    frame(true, {150, 100});
    EXPECT_FALSE(heldForGame);
    frame(false, {150, 100});
    EXPECT_TRUE(toggle->isOn);
    EXPECT_EQ(clicks, 0);  // the toggle lies over the button

    frame(true, {20, 20});
    EXPECT_FALSE(heldForGame);
    frame(false, {20, 20});
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetRouting, AClickFiresOnlyWhenReleasedOverAnInteractableButton) {
    frame(true, {20, 20});
    // Outside both widgets, so the release on the next frame finds no button under the pointer.
    frame(true, {300, 300});  // dragged off before the release
    frame(false, {300, 300});
    EXPECT_EQ(clicks, 0);

    button->interactable = false;
    frame(true, {20, 20});
    EXPECT_TRUE(heldForGame);  // a disabled button does not take the press
    frame(false, {20, 20});
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetRouting, TheWheelMovesTheTopmostSliderOrScrollbarByATenthOfItsRange) {
    Slider& slider = widget("Volume", {50, 150}, {80, 20}).AddComponent<Slider>();
    slider.minValue = 0;
    slider.maxValue = 20;
    slider.value = 10;
    Scrollbar& bar = widget("Strip", {180, 150}, {10, 80}).AddComponent<Scrollbar>();
    // scroll works on the boxes it is given and no frame runs here, so the layout must be made
    // anew after the two widgets are added.
    layoutScene(world, {200, 200}, {200, 200}, boxes);
    // One step is a tenth of the range of 20, so 10 becomes 12. The later -30 steps would lead to
    // 12 - 60 = -48, which is held at the minimum of 0.
    routing.scroll(world, boxes, {50, 150}, 1);
    EXPECT_FLOAT_EQ(slider.value, 12);
    routing.scroll(world, boxes, {50, 150}, -30);
    EXPECT_FLOAT_EQ(slider.value, 0);  // clamped to the range
    // The scrollbar's range is 0 to 1, so two and a half steps move it by 0.25; fractions of a
    // step count.
    routing.scroll(world, boxes, {180, 150}, 2.5f);
    EXPECT_FLOAT_EQ(bar.value, 0.25f);
    routing.scroll(world, boxes, {100, 20}, 1);  // over the button: nothing to scroll
    EXPECT_FLOAT_EQ(slider.value, 0);
    EXPECT_FLOAT_EQ(bar.value, 0.25f);
}

TEST_F(WidgetRouting, APressOutsideEveryWidgetIsTheGames) {
    // Hides the button that fills the screen. The toggle stays active but does not cover (20, 20),
    // so nothing is left there to take the press.
    world.find("Back")->SetActive(false);
    frame(true, {20, 20});
    EXPECT_TRUE(heldForGame);
    frame(false, {20, 20});
    EXPECT_EQ(clicks, 0);
}

TEST_F(WidgetRouting, APressAndItsReleaseReachTheElementPressedWhereverTheReleaseIs) {
    auto& onButton = button->gameObject().AddComponent<ButtonPressed>();
    auto& onToggle = toggle->gameObject().AddComponent<ButtonPressed>();
    // Lies beyond the 200×200 canvas and can still be pressed, so the hit test is not limited to
    // the canvas.
    auto& onPlain = widget("Plain", {300, 300}, {40, 40}).AddComponent<ButtonPressed>();

    frame(true, {20, 20});
    EXPECT_TRUE(onButton.ispressed);
    EXPECT_FALSE(onToggle.ispressed);
    frame(true, {300, 300});  // dragged onto another element: the press stays where it began
    EXPECT_TRUE(onButton.ispressed);
    EXPECT_FALSE(onPlain.ispressed);
    frame(false, {300, 300});
    EXPECT_FALSE(onButton.ispressed);
    EXPECT_EQ(clicks, 0);

    frame(true, {150, 100});  // the toggle lies over the button
    EXPECT_TRUE(onToggle.ispressed);
    EXPECT_FALSE(onButton.ispressed);
    // The next frame lays out the scene without the toggle, so the release can only find it
    // through the press that was remembered, not through the boxes.
    toggle->gameObject().SetActive(false);  // hidden while held: the release still reaches it
    frame(false, {150, 100});
    EXPECT_FALSE(onToggle.ispressed);

    // An element without a widget hears of presses and leaves them to the game.
    frame(true, {300, 300});
    EXPECT_TRUE(onPlain.ispressed);
    EXPECT_TRUE(heldForGame);
    frame(false, {300, 300});
    EXPECT_FALSE(onPlain.ispressed);
}

}  // namespace
}  // namespace corvel
