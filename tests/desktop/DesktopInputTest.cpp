// SDL's events as the input layer sees them.

#include <gtest/gtest.h>

#include "DesktopInput.hpp"

namespace corvel {
namespace {

// The back key and Escape share one name, and SDL's lowercase letter codes come out as capitals,
// so SDLK_a is "A". The name streamed after each check tells which row of the table failed.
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
    // The coordinates the tests expect are worked out from this 200 x 100 screen, which is also
    // wider than tall and so starts out as landscape.
    DesktopEvents() { DesktopInput::setScreen(world, 200, 100); }

    // Passes on an event that must keep the app running: handle has to return true. SDL_QUIT
    // answers false, so a test of it calls handle directly.
    void send(SDL_Event e) { EXPECT_TRUE(input.handle(e, world, widgets, boxes)); }
    // Mouse positions are whole pixels counted from the window's upper-left corner, while the game
    // counts y from the bottom.
    void mouse(Uint32 type, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        send(e);
    }
    // SDL gives touch positions as fractions of the window from 0 to 1, not as pixels, with y
    // growing downwards.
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
        // The pointer is read between the two calls: a button pressed and released before the
        // frame must still count as held here, and its release may show only in the next frame.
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

// Both events arrive before any frame runs. The click is 10 pixels below the top of a screen 100
// high, so the game sees y = 100 - 10 = 90.
TEST_F(DesktopEvents, AClickShorterThanAFrameIsHeldForOneFrameAtTheClickedPlace) {
    mouse(SDL_MOUSEBUTTONDOWN, 30, 10);
    mouse(SDL_MOUSEBUTTONUP, 30, 10);
    EXPECT_TRUE(frame());
    // Counted from the lower-left corner.
    EXPECT_EQ(world.input().pointerPosition(), (Vector2{30, 90}));
    EXPECT_FALSE(frame());
}

TEST_F(DesktopEvents, TheFirstFingerIsThePointerAndALaterOneIsIgnored) {
    // On the 200 x 100 screen this is x = 0.5 * 200 = 100 and y = 100 - 0.25 * 100 = 75.
    finger(SDL_FINGERDOWN, 1, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f);
    EXPECT_TRUE(frame());
    EXPECT_EQ(world.input().pointerPosition(), (Vector2{100, 75}));
    // Neither the motion nor the release of finger 2 may move or let go of the pointer, which
    // belongs to finger 1.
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
    // Press and release are both queued before the first frame. The press must show in that frame
    // and the release in the one after, or a game polling once a frame would miss the tap.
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
    // For this event data1 is the new width and data2 the new height; 90 x 160 is taller than
    // wide, hence Portrait.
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

TEST_F(DesktopEvents, F2TurnsTheWindowAndItsResizeTurnsTheGame) {
    // The hint has to be set before the video subsystem starts, which is when SDL picks its
    // driver. A real window is needed because the turn is read back from its size.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    sdl::Window window(SDL_CreateWindow("turn", 0, 0, 90, 160, SDL_WINDOW_RESIZABLE));
    ASSERT_TRUE(window) << SDL_GetError();
    // Creating the window may queue events of its own; dropping them leaves the loop below with
    // what the turn causes.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    auto keyDown = [](SDL_Keycode code, Uint8 repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.keysym.sym = code;
        e.key.repeat = repeat;
        return e;
    };
    auto size = [&] {
        SDL_Point p{};
        SDL_GetWindowSize(window.get(), &p.x, &p.y);
        return std::pair{p.x, p.y};
    };
    EXPECT_FALSE(turnsWindow(keyDown(SDLK_F3, 0), window.get()));
    EXPECT_EQ(size(), (std::pair{90, 160}));
    EXPECT_TRUE(turnsWindow(keyDown(SDLK_F2, 0), window.get()));
    EXPECT_EQ(size(), (std::pair{160, 90}));
    // A held key repeating is still the turn's key, but turns no further.
    EXPECT_TRUE(turnsWindow(keyDown(SDLK_F2, 1), window.get()));
    EXPECT_EQ(size(), (std::pair{160, 90}));
    // The turn itself is given only the key event and the window, so the world learns of the new
    // size through the events SDL queued.
    SDL_Event e;
    while (SDL_PollEvent(&e)) send(e);
    EXPECT_EQ(world.input().screenWidth(), 160);
    EXPECT_EQ(world.input().screenHeight(), 90);
    EXPECT_EQ(world.input().orientation(), DeviceOrientation::LandscapeLeft);
    // The window must be destroyed while the video subsystem is still up, not by the destructor at
    // the end of the scope.
    window.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
}  // namespace corvel
