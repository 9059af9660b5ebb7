#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "Sdl.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

// A panel over the game for its developer (OverlayReport: values, card on show, follow-up queue,
// chances of the next draw). F1 opens and closes it, from the keyboard or a script; PageUp and
// PageDown scroll the cards. It only reads the game, so an open panel changes nothing in it.
// The panel is drawn into one picture, made again only when its text changes.
class DeveloperOverlay {
public:
    // Draws with this renderer from now on; the picture made for the one before goes, so that
    // one may go after this call (nullptr only lets it go).
    void setRenderer(SDL_Renderer* renderer);
    // After each frame: the keys of that frame, and the text of an open panel.
    void afterFrame(World& world);
    // Over the frame just drawn, when open. Throws std::runtime_error when SDL can not make the
    // panel.
    void draw(Vector2 screen);

    bool isOpen() const { return open_; }
    // The text as last drawn.
    const std::vector<std::string>& lines() const { return lines_; }

private:
    // The panel's text for this screen's height; true when it differs from the last. Without
    // its font the panel closes, with an error line.
    bool refresh(int screenHeight);
    void compose(int screenWidth);

    SDL_Renderer* renderer_ = nullptr;
    bool open_ = false;
    std::size_t firstCard_ = 0;
    std::size_t cardsShown_ = 1;
    int pixelSize_ = 0;
    sdl::Font font_;
    std::vector<std::string> lines_;
    // Rasterised lines by their text, kept while they are shown.
    std::map<std::string, sdl::Surface> rendered_;
    sdl::Texture panel_;
    SDL_Rect panelRect_{};
    int composedFor_ = 0;  // the screen width the panel was made for
};

}  // namespace corvel
