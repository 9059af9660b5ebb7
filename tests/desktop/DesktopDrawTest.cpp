// Frames drawn in process with the window's renderer, checked on their pixels.

#include <gtest/gtest.h>

#include <array>

#include "DesktopTestSupport.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

using desktop_test::Offscreen;
using desktop_test::pixel;
using desktop_test::Rgba;

// Each test fills a fresh world through place(), draws it into an Offscreen surface and reads
// pixels or render counters back. Objects are placed in reference pixels with y upwards, while
// pixel() counts rows from the top. The surface's size sets the scale between the two: 400×200
// doubles this reference, 200×100 matches it one to one. Between draws the tests change component
// fields directly, so a later check depends on the frames drawn before it.
constexpr Vector2 kReference{200, 100};

class DesktopDraw : public desktop_test::OffscreenSuite {
protected:
    // An object in the canvas with its centre at `centre` (reference pixels from the lower
    // left corner) and that size.
    SceneObject& place(const char* name, Vector2 centre, Vector2 size) {
        SceneObject& object = world.createObject(name);
        // Both anchors sit on one point, so sizeDelta alone is the size and the position counts
        // from the canvas's lower left corner.
        object.transform.anchorMin = object.transform.anchorMax = {0, 0};
        object.transform.anchoredPosition = centre;
        object.transform.sizeDelta = size;
        return object;
    }

    // googletest builds a new fixture for each test, so names and objects from one test can't turn
    // up in another.
    World world;
};

// The limits on red and blue keep out white and grey pixels, which are bright in green too.
bool isGreen(Rgba p) {
    return p.g > 120 && p.r < 60 && p.b < 60;
}

TEST_F(DesktopDraw, AFilledBarCoversTheFractionOfItsWidthThatFillAmountSays) {
    // Twice the reference size, so one reference pixel is two screen pixels.
    Offscreen screen(400, 200, ".");
    // Spans x 20..180 in the reference, so 40..360 on screen: 320 pixels when full. Screen row 100
    // runs through its middle.
    Image& bar = place("Bar", {100, 50}, {160, 20}).AddComponent<Image>();
    bar.color = {0, 0.8f, 0, 1};
    for (const float amount : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f, 1.5f}) {
        bar.fillAmount = amount;
        screen.draw(world, kReference);
        int filled = 0;
        for (int x = 0; x < 400; ++x) filled += isGreen(pixel(screen.surface.get(), x, 100));
        // An amount of 0.25 gives 80 pixels; 1.5 must draw like 1, 320 pixels. The tolerance
        // leaves room for a rounded or blended edge.
        EXPECT_NEAR(filled, std::min(amount, 1.0f) * 320, 1.5) << "fillAmount " << amount;
        // The bar starts at its rectangle's left edge, 20 reference pixels in.
        if (amount > 0) {
            EXPECT_TRUE(isGreen(pixel(screen.surface.get(), 41, 100)));
        }
        // Checked at every amount, zero included: nothing may spill left of the edge at 40.
        EXPECT_FALSE(isGreen(pixel(screen.surface.get(), 38, 100)));
    }
}

TEST_F(DesktopDraw, AnImageAndATextStayInsideTheirRectangles) {
    Offscreen screen(200, 100, ".");
    place("Box", {50, 50}, {40, 20}).AddComponent<Image>().color = {1, 0, 0, 1};
    Text& text = place("Label", {150, 50}, {60, 40}).AddComponent<Text>();
    text.text = "Wrapped words in a box";
    text.fontSize = 12;
    text.color = {0, 0, 0, 1};
    screen.draw(world, kReference);
    SDL_Surface* s = screen.surface.get();
    // Red alone wouldn't do, as a light canvas is high in red too; low green tells the box apart.
    auto red = [&](int x, int y) { return pixel(s, x, y).r > 200 && pixel(s, x, y).g < 50; };
    // Rows count from the top: the box spans x 30..70 and rows 40..60.
    EXPECT_TRUE(red(31, 41));
    EXPECT_TRUE(red(68, 58));
    EXPECT_FALSE(red(28, 50));
    EXPECT_FALSE(red(72, 50));
    EXPECT_FALSE(red(50, 38));
    EXPECT_FALSE(red(50, 62));
    // Dark glyph pixels on the light canvas inside the text's rectangle (x 120..180, rows
    // 30..70), none outside.
    int inside = 0, outside = 0;
    // Starts at 100, which leaves the box out and still covers 20 pixels on either side of the
    // label.
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x) {
            const bool dark = pixel(s, x, y).r < 128;
            const bool within = x >= 120 && x < 180 && y >= 30 && y < 70;
            (within ? inside : outside) += dark;
        }
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);
}

TEST_F(DesktopDraw, AFrameWithNothingChangedRendersNoTextAndUploadsNoTexture) {
    Offscreen screen(200, 100, ".");
    Text& text = place("Label", {100, 50}, {100, 30}).AddComponent<Text>();
    text.text = "Steady";
    place("Box", {20, 20}, {20, 20}).AddComponent<Image>();
    screen.draw(world, kReference);
    // A copy, kept as the baseline: the counters add up over frames, so later checks compare
    // against it.
    const RenderStats first = screen.scene.stats();
    EXPECT_EQ(first.textRenders, 1);

    screen.draw(world, kReference);
    text.color.a = 0.5f;  // a fade is drawn with the same picture
    // Only the position changes, not the size, so the words wrap as before.
    world.find("Label")->transform.anchoredPosition.x += 10;
    screen.draw(world, kReference);
    EXPECT_EQ(screen.scene.stats().textRenders, first.textRenders);
    EXPECT_EQ(screen.scene.stats().textureUploads, first.textureUploads);

    text.text = "Changed";
    screen.draw(world, kReference);
    EXPECT_EQ(screen.scene.stats().textRenders, first.textRenders + 1);
    world.find("Label")->transform.sizeDelta.x = 60;  // wrapped anew
    screen.draw(world, kReference);
    // Two above the baseline: one for the new words, one for the new width.
    EXPECT_EQ(screen.scene.stats().textRenders, first.textRenders + 2);
}

TEST_F(DesktopDraw, AButtonTintsItsImageByThePointersState) {
    Offscreen screen(200, 100, ".");
    SceneObject& object = place("Go", {100, 50}, {100, 50});
    object.AddComponent<Image>();  // white, so the pixel is the tint
    Button& button = object.AddComponent<Button>();
    button.highlightedColor = {1, 0, 0, 1};
    button.pressedColor = {0, 1, 0, 1};
    button.disabledColor = {0, 0, 1, 1};
    struct Case {
        const char* state;
        bool held;
        Vector2 pointer;
        bool interactable;
        Rgba expected;
    };
    // The button covers x 50..150 and y 25..75, so {5, 5} is off it and {100, 50} is its centre.
    // The last case keeps the pointer on the button to show that the disabled colour wins over the
    // highlighted one.
    const Case cases[] = {
        {"normal", false, {5, 5}, true, {255, 255, 255, 255}},
        {"hovered", false, {100, 50}, true, {255, 0, 0, 255}},
        {"pressed", true, {100, 50}, true, {0, 255, 0, 255}},
        {"pressed, dragged off", true, {5, 5}, true, {255, 255, 255, 255}},
        {"disabled", false, {100, 50}, false, {0, 0, 255, 255}},
    };
    for (const Case& c : cases) {
        button.interactable = c.interactable;
        world.input().setPointer(c.held, c.pointer);
        // The widgets find what is under the pointer from these boxes, so the layout comes first,
        // and the draw last to show the resulting tint.
        layoutScene(world, kReference, screen.screen, screen.boxes);
        screen.widgets.beforeFrame(world, screen.boxes);
        screen.draw(world, kReference);
        const Rgba p = pixel(screen.surface.get(), 100, 50);
        EXPECT_EQ((std::array{p.r, p.g, p.b}),
                  (std::array{c.expected.r, c.expected.g, c.expected.b}))
            << c.state;
        // Releases the pointer off the button and lets the widgets see it, so that no press or
        // hover carries over into the next case.
        world.input().setPointer(false, {5, 5});
        screen.widgets.beforeFrame(world, screen.boxes);
    }
}

}  // namespace
}  // namespace corvel
