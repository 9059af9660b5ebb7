#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Sdl.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/presentation/WidgetInput.hpp"

namespace corvel {

// The input layer's name for an SDL key: arrows as "LeftArrow" and so on, letters upper
// case, Android's back key as "Escape"; SDL's own name for the rest.
std::string inputKeyName(SDL_Keycode key);

// How a device held in the window's shape reports itself: upright when taller than wide,
// turned to the left otherwise.
DeviceOrientation orientationOfShape(int width, int height);

// F2 turns the window a quarter, as a phone is turned: its width and height change places, and
// the resize that follows reaches the game like any other. False for every other event.
bool turnsWindow(const SDL_Event& event, SDL_Window* window);

// Feeds SDL's events to a world's input: the mouse and the first touch finger as the primary
// pointer (pixels from the lower-left corner), keys by name, the window's size as the screen
// and its shape as the orientation, typed text and the wheel to the widgets. A press and a
// release that arrive between two frames still give the game one frame of the press.
class DesktopInput {
public:
    // False for a request to quit.
    bool handle(const SDL_Event& event, World& world, WidgetInput& widgets,
                const std::vector<LayoutBox>& boxes);
    // After each frame: the releases held back for it.
    void afterFrame(World& world);
    static void setScreen(World& world, int width, int height);

private:
    void press(World& world, Vector2 at);
    void release(World& world, Vector2 at);
    void key(World& world, const std::string& name, bool down, bool editing);

    std::optional<SDL_FingerID> finger_;
    bool pressedThisFrame_ = false;
    std::optional<Vector2> releaseAfterFrame_;
    std::set<std::string> downThisFrame_, upAfterFrame_;
};

}  // namespace corvel
