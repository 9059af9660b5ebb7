/*
 * Turns texts into SDL textures, keeping one entry per owner so that an unchanged request costs a
 * lookup. A changed request goes from render through font and fontFile to SDL_ttf, and the result
 * replaces the owner's entry. Open fonts are shared by file and size, and reported_ keeps each
 * kind of failure from being logged again. The cache relies on sweep running between rounds of
 * drawing, as that drops the owners that were not rendered.
 */
#include "TextCache.hpp"

#include <algorithm>

#include "corvel/platform/Log.hpp"

namespace corvel {

namespace fs = std::filesystem;

namespace {

// Open fonts kept at most; a text that grows smoothly asks for a new size every frame.
constexpr std::size_t kMaxOpenFonts = 64;

// Only the horizontal part of the anchor matters here; the vertical part does not change the
// picture.
int wrappedAlign(TextAnchor alignment) {
    switch (alignment) {
        case TextAnchor::UpperCenter:
        case TextAnchor::MiddleCenter:
        case TextAnchor::LowerCenter:
            return TTF_WRAPPED_ALIGN_CENTER;
        case TextAnchor::UpperRight:
        case TextAnchor::MiddleRight:
        case TextAnchor::LowerRight:
            return TTF_WRAPPED_ALIGN_RIGHT;
        default:
            return TTF_WRAPPED_ALIGN_LEFT;
    }
}

// A font name is one file stem: it never reaches outside the game's fonts folder.
bool isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

}  // namespace

const fs::path& defaultFontFile() {
    // fonts-dejavu-core's DejaVu Sans.
    static const fs::path file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    return file;
}

TextCache::TextCache(SDL_Renderer* renderer, RenderStats& stats, fs::path fontsDir)
    : renderer_(renderer), stats_(stats), fontsDir_(std::move(fontsDir)) {}

fs::path TextCache::fontFile(const std::string& name, const std::string& objectPath) {
    if (name.empty()) return defaultFontFile();
    std::error_code ec;
    // A .ttf wins over an .otf of the same name. With `ec` a file system error counts as no such
    // file instead of throwing.
    if (isPlainName(name))
        for (const char* ext : {".ttf", ".otf"})
            if (fs::is_regular_file(fontsDir_ / (name + ext), ec)) return fontsDir_ / (name + ext);
    if (reported_.insert("font:" + name).second)
        logError("Text on '" + objectPath + "': the game has no font '" + name +
                 "' in fonts/; DejaVu Sans is used.");
    return defaultFontFile();
}

TTF_Font* TextCache::font(const std::string& name, int pixelSize, const std::string& objectPath) {
    const fs::path file = fontFile(name, objectPath);
    // Rendered texts do not need their font any more, so all may close.
    if (fonts_.size() >= kMaxOpenFonts && !fonts_.count({file, pixelSize})) fonts_.clear();
    auto& slot = fonts_[{file, pixelSize}];
    if (!slot) {
        slot.reset(TTF_OpenFont(file.c_str(), pixelSize));
        if (!slot && reported_.insert("file:" + file.string()).second)
            logError("Text on '" + objectPath + "': the font " + file.string() +
                     " can not be opened: " + TTF_GetError());
    }
    return slot.get();
}

TextImage TextCache::render(const Component& owner, const TextRequest& request,
                            const std::string& objectPath) {
    // A new entry has no owner in `alive`, so it can not match below, even for a default request.
    Entry& entry = entries_[&owner];
    entry.used = true;
    if (entry.alive.get() == &owner && entry.request == request)
        return {entry.texture.get(), entry.width, entry.height};
    // The request is stored before anything can fail, so an empty or undrawable text is remembered
    // too and not tried again until it changes.
    entry = Entry{&owner, request, nullptr, 0, 0, true};
    if (request.text.empty() || request.pixelSize <= 0) return {};
    TTF_Font* f = font(request.font, request.pixelSize, objectPath);
    if (!f) return {};
    ++stats_.textRenders;
    // The font object is shared by texts of the same file and size, so the alignment is set before
    // each rendering.
    TTF_SetFontWrappedAlign(f, wrappedAlign(request.alignment));
    const SDL_Color white{255, 255, 255, 255};
    // A negative width cast to Uint32 would become huge: -1 would give 4294967295. It is raised to
    // 0 first.
    sdl::Surface surface(TTF_RenderUTF8_Blended_Wrapped(
        f, request.text.c_str(), white, static_cast<Uint32>(std::max(0, request.wrapWidth))));
    if (!surface) {
        // Bad UTF-8 and the like: reported once per owner's text, nothing drawn.
        if (reported_.insert("text:" + objectPath + ":" + request.text).second)
            logError("Text on '" + objectPath + "': the text can not be drawn: " + TTF_GetError());
        return {};
    }
    entry.texture.reset(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!entry.texture) return {};
    ++stats_.textureUploads;
    SDL_SetTextureBlendMode(entry.texture.get(), SDL_BLENDMODE_BLEND);
    entry.width = surface->w;
    entry.height = surface->h;
    return {entry.texture.get(), entry.width, entry.height};
}

void TextCache::sweep() {
    // An entry rendered before this sweep survives it with its mark cleared; without another
    // render it goes at the next one.
    std::erase_if(entries_, [](const auto& kv) { return !kv.second.used; });
    for (auto& [owner, entry] : entries_) entry.used = false;
}

void TextCache::clear() {
    // Fonts stay open and reported failures stay reported.
    entries_.clear();
}

}  // namespace corvel
