#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "RenderStats.hpp"
#include "Sdl.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// DejaVu Sans: the font of texts that name none, and of the app's own texts.
const std::filesystem::path& defaultFontFile();

// What a text looks like once rasterised; the colour is applied when it is drawn, so a
// fading text is not rendered again.
struct TextRequest {
    std::string text;
    std::string font;  // empty: the default font
    int pixelSize = 0;
    int wrapWidth = 0;  // screen pixels; 0 breaks at newlines only
    bool wrap = false;  // asked for: wrapped at the width of the text's rectangle
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool operator==(const TextRequest&) const = default;
};

struct TextImage {
    SDL_Texture* texture = nullptr;  // nullptr: nothing to draw
    int width = 0, height = 0;
};

// Rasterised texts by their owner (a text or an input field), rendered again only when the
// owner asks for something different; fonts by file and size. A font the game does not have
// is reported once and the default one is used.
class TextCache {
public:
    TextCache(SDL_Renderer* renderer, RenderStats& stats, std::filesystem::path fontsDir);

    TextImage render(const Component& owner, const TextRequest& request,
                     const std::string& objectPath);
    // Entries whose owner did not draw since the last sweep go.
    void sweep();
    void clear();

private:
    struct Entry {
        Ref<const Component> alive;
        TextRequest request;
        sdl::Texture texture;
        int width = 0, height = 0;
        bool used = false;
    };
    TTF_Font* font(const std::string& name, int pixelSize, const std::string& objectPath);
    std::filesystem::path fontFile(const std::string& name, const std::string& objectPath);

    SDL_Renderer* renderer_;
    RenderStats& stats_;
    std::filesystem::path fontsDir_;
    std::map<const Component*, Entry> entries_;
    std::map<std::pair<std::filesystem::path, int>, sdl::Font> fonts_;
    std::set<std::string> reported_;
};

}  // namespace corvel
