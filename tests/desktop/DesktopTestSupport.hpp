#pragma once

// Frames drawn offscreen as the window draws them, and the pixels to look at.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "SceneRenderer.hpp"
#include "Sdl.hpp"

namespace corvel::desktop_test {

// A test suite that draws offscreen: SDL's libraries on the dummy video driver, set up once
// for the suite.
class OffscreenSuite : public testing::Test {
protected:
    static void SetUpTestSuite() {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        libraries_ = std::make_unique<sdl::Libraries>();
    }
    static void TearDownTestSuite() { libraries_.reset(); }

private:
    static inline std::unique_ptr<sdl::Libraries> libraries_;
};

struct Rgba {
    int r, g, b, a;
};

inline Rgba pixel(SDL_Surface* s, int x, int yFromTop) {
    Uint32 value = 0;
    SDL_LockSurface(s);
    const auto* row = static_cast<const Uint8*>(s->pixels) + yFromTop * s->pitch;
    std::memcpy(&value, row + x * s->format->BytesPerPixel, s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    Uint8 r, g, b, a;
    SDL_GetRGBA(value, s->format, &r, &g, &b, &a);
    return {r, g, b, a};
}

// A software renderer on a surface of the screen's size, with a scene renderer on it.
struct Offscreen {
    Offscreen(int width, int height, const std::filesystem::path& gameDir)
        : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer(SDL_CreateSoftwareRenderer(surface.get())),
          scene(renderer.get(), gameDir),
          screen{static_cast<float>(width), static_cast<float>(height)} {}

    void draw(World& world, Vector2 reference) {
        layoutScene(world, reference, screen, boxes);
        scene.draw(world, boxes, widgets, reference, screen);
    }

    sdl::Surface surface;
    sdl::Renderer renderer;
    SceneRenderer scene;
    Vector2 screen;
    WidgetInput widgets;
    std::vector<LayoutBox> boxes;
};

}  // namespace corvel::desktop_test
