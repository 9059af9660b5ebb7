// SDL's events as the input layer sees them.

#include <gtest/gtest.h>

#include "DesktopInput.hpp"

namespace corvel {
namespace {

TEST(DesktopKeys, SdlKeysGoByTheInputLayersNames) {
    struct Case {
        SDL_Keycode key;
        const char* name;
    };
    for (const Case& c :
         {Case{SDLK_LEFT, "LeftArrow"}, Case{SDLK_RIGHT, "RightArrow"}, Case{SDLK_UP, "UpArrow"},
          Case{SDLK_DOWN, "DownArrow"}, Case{SDLK_SPACE, "Space"}, Case{SDLK_ESCAPE, "Escape"},
          Case{SDLK_AC_BACK, "Escape"}, Case{SDLK_RETURN, "Return"},
          Case{SDLK_BACKSPACE, "Backspace"}, Case{SDLK_a, "A"}, Case{SDLK_7, "7"}})
        EXPECT_EQ(inputKeyName(c.key), c.name) << c.name;
}

class DesktopEvents : public testing::Test {
protected:
    DesktopEvents() { DesktopInput::setScreen(world, 200, 100); }

    void send(SDL_Event e) { EXPECT_TRUE(input.handle(e, world, widgets, boxes)); }
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        send(e);
    }
    void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        send(e);
    }
    void key(Uint32 type, SDL_Keycode code) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = code;
        send(e);
    }
    // A frame as the window runs it; returns whether the game saw the pointer held.
    bool frame() {
        world.frame(0.02f);
        const bool held = world.input().pointerHeld();
        input.afterFrame(world);
        return held;
    }

    World world;
    DesktopInput input;
    WidgetInput widgets;
    std::vector<LayoutBox> boxes;
};

TEST_F(DesktopEvents, AClickShorterThanAFrameIsHeldForOneFrameAtTheClickedPlace) {
    mouse(SDL_MOUSEBUTTONDOWN, 30, 10);
    mouse(SDL_MOUSEBUTTONUP, 30, 10);
    EXPECT_TRUE(frame());
    // Counted from the lower-left corner.
    EXPECT_EQ(world.input().pointerPosition(), (Vector2{30, 90}));
    EXPECT_FALSE(frame());
}

TEST_F(DesktopEvents, TheFirstFingerIsThePointerAndALaterOneIsIgnored) {
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f);
    EXPECT_TRUE(frame());
    EXPECT_EQ(world.input().pointerPosition(), (Vector2{100, 75}));
    finger(SDL_FINGERMOTION, 2, 0.1f, 0.1f);
    finger(SDL_FINGERUP, 2, 0.1f, 0.1f);
    EXPECT_TRUE(frame());
    finger(SDL_FINGERMOTION, 1, 0.75f, 0.5f);
    EXPECT_TRUE(frame());
    EXPECT_EQ(world.input().pointerPosition(), (Vector2{150, 50}));
    finger(SDL_FINGERUP, 1, 0.75f, 0.5f);
    EXPECT_FALSE(frame());
}

TEST_F(DesktopEvents, AKeyTappedBetweenFramesIsDownForOneFrameAndTheBackKeyIsEscape) {
    key(SDL_KEYDOWN, SDLK_AC_BACK);
    key(SDL_KEYUP, SDLK_AC_BACK);
    world.frame(0.02f);
    EXPECT_TRUE(world.input().GetKeyDown("Escape"));
    input.afterFrame(world);
    world.frame(0.02f);
    EXPECT_FALSE(world.input().GetKey("Escape"));
    EXPECT_TRUE(world.input().GetKeyUp("Escape"));
}

TEST_F(DesktopEvents, TheWindowsShapeIsTheScreenAndItsOrientation) {
    EXPECT_EQ(world.input().orientation(), DeviceOrientation::LandscapeLeft);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 90;
    e.window.data2 = 160;
    send(e);
    EXPECT_EQ(world.input().screenWidth(), 90);
    EXPECT_EQ(world.input().screenHeight(), 160);
    EXPECT_EQ(world.input().orientation(), DeviceOrientation::Portrait);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    EXPECT_FALSE(input.handle(quit, world, widgets, boxes));
}

}  // namespace
}  // namespace corvel
