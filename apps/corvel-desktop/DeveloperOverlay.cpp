#include "DeveloperOverlay.hpp"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "OverlayReport.hpp"
#include "TextCache.hpp"
#include "corvel/platform/Log.hpp"

namespace corvel {

namespace {

constexpr SDL_Color kPanel{24, 26, 32, 255};
constexpr SDL_Color kText{232, 232, 228, 255};
// Lines that fit the screen's height at this size, whatever its resolution.
constexpr float kLinesPerScreen = 80;
// A panel of at most this many lines leaves most of the game in view and costs the software
// renderer a copy of that size every frame; PageDown shows the rest.
constexpr int kMaxLines = 40;
constexpr int kMinPixelSize = 10;
constexpr int kPadding = 6;

}  // namespace

void DeveloperOverlay::setRenderer(SDL_Renderer* renderer) {
    if (renderer == renderer_) return;
    panel_.reset();
    lines_.clear();
    renderer_ = renderer;
}

void DeveloperOverlay::afterFrame(World& world) {
    const Input& input = world.input();
    if (input.GetKeyDown(KeyCode::F1)) open_ = !open_;
    if (!open_) return;
    // A page is the cards in view; refresh stops it at the last one.
    if (input.GetKeyDown(KeyCode::PageDown)) firstCard_ += std::max<std::size_t>(1, cardsShown_);
    if (input.GetKeyDown(KeyCode::PageUp))
        firstCard_ -= std::min(firstCard_, std::max<std::size_t>(1, cardsShown_));
}

bool DeveloperOverlay::refresh(int screenHeight) {
    const int pixelSize =
        std::max(kMinPixelSize,
                 static_cast<int>(std::lround(static_cast<float>(screenHeight) / kLinesPerScreen)));
    if (pixelSize != pixelSize_ || !font_) {
        font_.reset(TTF_OpenFont(defaultFontFile().c_str(), pixelSize));
        if (!font_) {
            // The game goes on without its overlay.
            logError("The developer overlay's font " + defaultFontFile().string() +
                     " can not be opened: " + TTF_GetError());
            open_ = false;
            return false;
        }
        pixelSize_ = pixelSize;
        rendered_.clear();
        lines_.clear();
    }
    const int lineHeight = std::max(1, TTF_FontLineSkip(font_.get()));
    const auto maxLines = static_cast<std::size_t>(
        std::clamp((screenHeight - 2 * kPadding) / lineHeight, 1, kMaxLines));
    OverlayText text = overlayText(readOverlayReport(), firstCard_, maxLines);
    firstCard_ = text.firstCard;
    cardsShown_ = text.cardsShown;
    if (text.lines == lines_) return false;
    lines_ = std::move(text.lines);
    return true;
}

void DeveloperOverlay::compose(int screenWidth) {
    std::map<std::string, sdl::Surface> kept;
    int widest = 0;
    for (const std::string& line : lines_) {
        if (kept.count(line)) continue;
        auto old = rendered_.find(line);
        sdl::Surface text =
            old != rendered_.end()
                ? std::move(old->second)
                : sdl::Surface(TTF_RenderUTF8_Blended(font_.get(), line.c_str(), kText));
        if (text) widest = std::max(widest, text->w);
        kept.emplace(line, std::move(text));
    }
    rendered_ = std::move(kept);

    // As wide as its text, so the game stays in view beside it; what the screen can not hold is
    // cut off.
    const int width = std::clamp(widest + 2 * kPadding, 1, std::max(1, screenWidth));
    const int lineHeight = TTF_FontLineSkip(font_.get());
    const int height = static_cast<int>(lines_.size()) * lineHeight + 2 * kPadding;
    sdl::Surface panel(
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!panel) throw std::runtime_error("no overlay picture: " + sdl::lastError());
    SDL_FillRect(panel.get(), nullptr,
                 SDL_MapRGBA(panel->format, kPanel.r, kPanel.g, kPanel.b, kPanel.a));
    for (std::size_t i = 0; i < lines_.size(); ++i) {
        // An empty line, or one the font can not render, leaves its row empty.
        SDL_Surface* text = rendered_.at(lines_[i]).get();
        if (!text) continue;
        SDL_Rect at{kPadding, kPadding + static_cast<int>(i) * lineHeight, 0, 0};
        SDL_BlitSurface(text, nullptr, panel.get(), &at);
    }
    // In the surface's own format, so the software renderer copies rows unconverted.
    panel_.reset(SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                   width, height));
    if (!panel_ || SDL_UpdateTexture(panel_.get(), nullptr, panel->pixels, panel->pitch) != 0)
        throw std::runtime_error("no overlay texture: " + sdl::lastError());
    // Opaque: the software renderer copies it without blending.
    SDL_SetTextureBlendMode(panel_.get(), SDL_BLENDMODE_NONE);
    panelRect_ = {0, 0, width, height};
    composedFor_ = screenWidth;
}

void DeveloperOverlay::draw(Vector2 screen) {
    if (!open_ || !renderer_) return;
    const int width = static_cast<int>(screen.x);
    const bool changed = refresh(std::max(1, static_cast<int>(screen.y)));
    if (!open_) return;
    if (changed || !panel_ || width != composedFor_) compose(width);
    SDL_RenderCopy(renderer_, panel_.get(), nullptr, &panelRect_);
}

}  // namespace corvel
