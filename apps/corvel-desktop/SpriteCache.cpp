#include "SpriteCache.hpp"

#include <algorithm>

#include "corvel/platform/Log.hpp"

namespace corvel {

namespace {

// SVGs are rasterised no larger than this on a side, whatever the scale asks.
constexpr int kMaxSvgSide = 4096;

bool isSvg(const Sprite& sprite) {
    return sprite.file.extension() == ".svg";
}

}  // namespace

sdl::Surface SpriteCache::load(const Sprite& sprite, bool svg, int width, int height) const {
    if (!svg) return sdl::Surface(IMG_Load(sprite.file.c_str()));
    SDL_RWops* file = SDL_RWFromFile(sprite.file.c_str(), "rb");
    if (!file) return nullptr;
    // SDL_image leaks its parse of a file without an <svg> element; such a file is refused
    // before it gets there.
    if (!IMG_isSVG(file)) {
        SDL_RWclose(file);
        IMG_SetError("not an SVG picture");
        return nullptr;
    }
    sdl::Surface surface(IMG_LoadSizedSVG_RW(file, width, height));
    SDL_RWclose(file);
    return surface;
}

SDL_Texture* SpriteCache::texture(const Sprite& sprite, int width, int height,
                                  const std::string& objectPath) {
    Entry& entry = entries_[&sprite];
    if (entry.alive.get() != &sprite) entry = Entry{&sprite, nullptr, 0, 0, false};
    if (entry.failed) return nullptr;
    const bool svg = isSvg(sprite);
    width = std::clamp(width, 1, kMaxSvgSide);
    height = std::clamp(height, 1, kMaxSvgSide);
    const bool fits = entry.texture && (!svg || (width <= entry.width && height <= entry.height));
    if (fits) return entry.texture.get();
    // Grown to the larger of each side, so alternating shapes do not redraw back and forth.
    width = std::max(width, entry.width);
    height = std::max(height, entry.height);
    sdl::Surface surface = load(sprite, svg, width, height);
    sdl::Texture texture;
    if (surface) texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) {
        logError("Image on '" + objectPath + "': the sprite '" + sprite.name + "' (sprites/" +
                 sprite.file.filename().string() + ") can not be drawn: " + IMG_GetError());
        entry.failed = true;
        entry.texture.reset();
        return nullptr;
    }
    ++stats_.textureUploads;
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    entry.texture = std::move(texture);
    entry.width = width;
    entry.height = height;
    return entry.texture.get();
}

}  // namespace corvel
