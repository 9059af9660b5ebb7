#pragma once

#include <map>
#include <set>
#include <string>

#include "RenderStats.hpp"
#include "Sdl.hpp"
#include "corvel/platform/Resources.hpp"

namespace corvel {

// Textures of the game's sprites. A PNG loads once; an SVG is rasterised at the size it is
// drawn at, again only when it is drawn larger than before, so scaling a card does not
// redraw its pictures every frame. A picture that can not load is reported once and drawn
// as its image's colour.
class SpriteCache {
public:
    SpriteCache(SDL_Renderer* renderer, RenderStats& stats) : renderer_(renderer), stats_(stats) {}

    // The texture for a sprite drawn `width` × `height` screen pixels large on the object at
    // `objectPath`; nullptr when it can not load.
    SDL_Texture* texture(const Sprite& sprite, int width, int height,
                         const std::string& objectPath);
    void clear() { entries_.clear(); }

private:
    struct Entry {
        Ref<const Sprite> alive;  // an entry of a gone sprite is not reused
        sdl::Texture texture;
        int width = 0, height = 0;
        bool failed = false;
    };
    sdl::Surface load(const Sprite& sprite, bool svg, int width, int height) const;

    SDL_Renderer* renderer_;
    RenderStats& stats_;
    std::map<const Sprite*, Entry> entries_;
};

}  // namespace corvel
