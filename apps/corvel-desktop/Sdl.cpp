#include "Sdl.hpp"

#include <stdexcept>

namespace corvel::sdl {

Libraries::Libraries() {
    // Without a display, SDL's dummy driver still gives windows, drawn in memory (the
    // offscreen one would bring up EGL, which a software frame does not need).
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            throw std::runtime_error("SDL can not start: " + lastError());
    }
    if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) {
        SDL_Quit();
        throw std::runtime_error("SDL_image can not start: " + std::string(IMG_GetError()));
    }
    if (TTF_Init() != 0) {
        IMG_Quit();
        SDL_Quit();
        throw std::runtime_error("SDL_ttf can not start: " + std::string(TTF_GetError()));
    }
}

Libraries::~Libraries() {
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
}

}  // namespace corvel::sdl
