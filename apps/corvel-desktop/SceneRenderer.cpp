/*
 * Paints one frame from a list of laid-out boxes. draw prepares the background and the bars, then
 * drawBoxes walks each box's components and hands each to the drawing method for its type. Those
 * methods work in fractions of the box's rectangle and end in fill, which converts to screen
 * pixels, turns the y axis over and calls SDL. Pictures, texts and video frames come from caches
 * that are emptied when the world changes. Since fill relies on screenHeight_ and the drawing
 * methods divide by the rectangle's size, draw sets the height first and hasArea guards each
 * component.
 */
#include "SceneRenderer.hpp"

#include <algorithm>
#include <cmath>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/presentation/ImageFill.hpp"

namespace corvel {

namespace {

// Glyphs are rasterised no larger than this; larger texts are scaled up when drawn.
constexpr int kMaxPixelSize = 400;

// The widgets' own parts.
constexpr Color kBars{0, 0, 0, 1};
constexpr Color kCanvas{0.93f, 0.93f, 0.91f, 1};
constexpr Color kTrack{0.78f, 0.78f, 0.8f, 1};
constexpr Color kAccent{0.2f, 0.5f, 0.9f, 1};
constexpr Color kHandle{0.96f, 0.96f, 0.96f, 1};
constexpr Color kFrame{0.3f, 0.3f, 0.32f, 1};
constexpr Color kField{1, 1, 1, 1};
constexpr Color kFieldText{0.1f, 0.1f, 0.1f, 1};

// Non-finite values become 0 before the clamp, since NaN would pass through it and has no defined
// rounding. Rounding goes to the nearest step: 0.5 gives 127.5 and so 128.
Uint8 channel(float v) {
    return static_cast<Uint8>(
        std::lround(std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f) * 255));
}

SDL_Color toSdl(Color c) {
    return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

Color times(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// The tint a button gives its image for the pointer's state.
Color buttonTint(const Button& button, const WidgetInput& widgets) {
    // The order sets the priority: a disabled button ignores the pointer, and a pressed one shows
    // the pressed tint even while it is also hovered.
    if (!button.interactable) return button.disabledColor;
    if (widgets.pressed() == &button) return button.pressedColor;
    if (widgets.hovered() == &button) return button.highlightedColor;
    return button.normalColor;
}

}  // namespace

// The caches share stats_, which the class declares before them so that it exists when they are
// built. The renderer is held as a plain pointer and is not destroyed here, so it has to stay
// valid while this object draws.
SceneRenderer::SceneRenderer(SDL_Renderer* renderer, const std::filesystem::path& gameDir)
    : renderer_(renderer),
      sprites_(renderer, stats_),
      texts_(renderer, stats_, gameDir / "fonts"),
      videos_(renderer, stats_) {
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// The insertion succeeds the first time a key is seen, which keeps a fault that recurs in each
// frame from flooding the log. draw does not empty this set when the world changes, so a relaunch
// does not repeat the line.
void SceneRenderer::reportOnce(const std::string& key, const std::string& line) {
    if (reported_.insert(key).second) logError(line);
}

namespace {

// Whether a polygon is a rectangle along the box's axes, listed from its lower-left corner
// anticlockwise, as fillRect and the straight fills make them.
bool isAxisRect(const std::vector<SceneRenderer::Vertex>& p) {
    // Exact comparison works because neighbouring corners are built from the same numbers. The
    // strict order at the end rules out empty and mirrored rectangles, which then take the
    // triangle path in fill.
    return p.size() == 4 && p[0].at.y == p[1].at.y && p[1].at.x == p[2].at.x &&
           p[2].at.y == p[3].at.y && p[3].at.x == p[0].at.x && p[0].at.x < p[1].at.x &&
           p[1].at.y < p[2].at.y;
}

// Whether a box lands on screen unturned and unmirrored.
bool isUpright(const LayoutBox& box) {
    return box.toScreen.b == 0 && box.toScreen.c == 0 && box.toScreen.a > 0 && box.toScreen.d > 0;
}

// Whether the first box paints the whole screen in an opaque plain colour (a backdrop), so
// that clearing the frame first would only be painted over.
bool paintsWholeScreen(const std::vector<LayoutBox>& boxes, Vector2 screen) {
    if (boxes.empty()) return false;
    const LayoutBox& box = boxes.front();
    const auto* image = box.object->GetComponent<Image>();
    // Each condition rules out a backdrop that might let the old frame show through: a sprite can
    // have transparent parts, a button's tint can change the alpha, and a partial fill or a turned
    // box leaves gaps. Writing the fill test as a negated >= also rejects NaN.
    if (!image || !image->isActiveAndEnabled() || image->shownSprite() ||
        channel(image->color.a) != 255 || !(image->fillAmount >= 1) ||
        box.object->GetComponent<Button>() || !isUpright(box))
        return false;
    const Vector2 lower = box.corner(0, 0), upper = box.corner(1, 1);
    return lower.x <= 0 && lower.y <= 0 && upper.x >= screen.x && upper.y >= screen.y;
}

}  // namespace

// Upright rectangles go through SDL's rectangle calls and all other shapes through a triangle fan.
// Both paths take the polygon in box fractions with y up and produce screen positions with y down.
void SceneRenderer::fill(const LayoutBox& box, const std::vector<Vertex>& polygon,
                         SDL_Texture* texture, Color color) {
    if (polygon.size() < 3) return;
    const SDL_Color c = toSdl(color);
    if (c.a == 0) return;
    if (isUpright(box) && isAxisRect(polygon)) {
        // The software renderer fills and copies rectangles far faster than triangles.
        const Vector2 lower = box.corner(polygon[0].at.x, polygon[0].at.y);
        const Vector2 upper = box.corner(polygon[2].at.x, polygon[2].at.y);
        // SDL wants the top edge, so the upper corner is measured from the top of the screen: on a
        // screen 600 high, a box from y 100 to 250 starts at 350 and is 150 high.
        const SDL_FRect target{lower.x, screenHeight_ - upper.y, upper.x - lower.x,
                               upper.y - lower.y};
        if (!texture) {
            SDL_SetRenderDrawBlendMode(renderer_,
                                       c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
            SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
            SDL_RenderFillRectF(renderer_, &target);
            return;
        }
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        // The corners run anticlockwise from the lower left, which makes index 3 the upper left
        // and index 1 the lower right. On a texture 200 wide, u from 0.25 to 0.75 gives a source
        // that starts at 50 and is 100 wide.
        const Vector2 uv0 = polygon[3].uv, uv1 = polygon[1].uv;  // upper-left, lower-right
        const SDL_Rect source{static_cast<int>(std::lround(uv0.x * w)),
                              static_cast<int>(std::lround(uv0.y * h)),
                              static_cast<int>(std::lround((uv1.x - uv0.x) * w)),
                              static_cast<int>(std::lround((uv1.y - uv0.y) * h))};
        // A very thin slice can round to no texture pixels at all, and then there is nothing to
        // copy.
        if (source.w <= 0 || source.h <= 0) return;
        // These settings stay with the texture, so both are set before each copy; otherwise the
        // tint of an earlier draw would carry over.
        SDL_SetTextureColorMod(texture, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(texture, c.a);
        SDL_RenderCopyF(renderer_, texture, &source, &target);
        return;
    }
    // The two buffers are members so that their memory is reused from one polygon to the next.
    vertices_.clear();
    indices_.clear();
    for (const Vertex& v : polygon) {
        const Vector2 p = box.corner(v.at.x, v.at.y);
        vertices_.push_back({{p.x, screenHeight_ - p.y}, c, {v.uv.x, v.uv.y}});
    }
    // Each triangle shares vertex 0: five corners give (0,1,2), (0,2,3) and (0,3,4).
    for (int i = 1; i + 1 < static_cast<int>(polygon.size()); ++i)
        indices_.insert(indices_.end(), {0, i, i + 1});
    // The mode is set again because an opaque rectangle or the bars may have left blending
    // switched off.
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), static_cast<int>(vertices_.size()),
                       indices_.data(), static_cast<int>(indices_.size()));
}

void SceneRenderer::fillRect(const LayoutBox& box, float u0, float v0, float u1, float v1,
                             Color color, SDL_Texture* texture) {
    // The corner order is the one isAxisRect expects, so an upright box gets the fast path. The
    // texture's v runs downwards, which is why the lower corners carry 1.
    fill(box, {{{u0, v0}, {0, 1}}, {{u1, v0}, {1, 1}}, {{u1, v1}, {1, 0}}, {{u0, v1}, {0, 0}}},
         texture, color);
}

bool SceneRenderer::hasArea(std::string_view kind, const LayoutBox& box) {
    // A NaN size fails this test as well. The callers depend on it, since they divide by the width
    // and height.
    if (box.rect.width > 0 && box.rect.height > 0) return true;
    const std::string path = box.object->path();
    reportOnce("area:" + path + ":" + std::string(kind),
               std::string(kind) + " on '" + path + "': the rectangle is " +
                   floatText(box.rect.width) + " by " + floatText(box.rect.height) +
                   " and has no area; it is not drawn.");
    return false;
}

void SceneRenderer::drawImage(const Image& image, const LayoutBox& box,
                              const WidgetInput& widgets) {
    Color color = image.color;
    // The tint is applied before the alpha test, so a button state with a fully transparent tint
    // hides the image too.
    if (const auto* button = box.object->GetComponent<Button>())
        color = times(color, buttonTint(*button, widgets));
    if (channel(color.a) == 0) return;
    SDL_Texture* texture = nullptr;
    if (const Sprite* sprite = image.shownSprite()) {
        // The sprite is requested at its size on screen, rounded up: 100 units at a scale of 1.503
        // ask for 151 pixels.
        const Vector2 scale = box.screenScale();
        const int width = static_cast<int>(std::ceil(box.rect.width * scale.x));
        const int height = static_cast<int>(std::ceil(box.rect.height * scale.y));
        if (width < 1 || height < 1) return;
        texture = sprites_.texture(*sprite, width, height, box.object->path());
    }
    // Texture coordinates follow the position within the box, so a partial fill uncovers part of
    // the picture instead of squeezing the whole of it into the smaller shape.
    std::vector<Vertex> polygon;
    for (const Vector2& at : fillPolygon(image.fillMethod, image.fillAmount))
        polygon.push_back({at, {at.x, 1 - at.y}});
    fill(box, polygon, texture, color);
}

void SceneRenderer::drawVideo(const VideoPlayer& player, const LayoutBox& box) {
    // An unprepared player has no picture yet, as a stopped one has none any more.
    if (!player.isPrepared) return;
    // White leaves the colours of the video as they are.
    if (SDL_Texture* texture = videos_.texture(player, box.object->path()))
        fillRect(box, 0, 0, 1, 1, {1, 1, 1, 1}, texture);
}

float SceneRenderer::drawText(const Component& owner, const LayoutBox& box, TextRequest request,
                              Color color, float fontSize) {
    const std::string path = box.object->path();
    // The negated test also catches NaN. The cast below serves just to name the component in the
    // message.
    if (!(fontSize > 0)) {
        reportOnce("size:" + path,
                   std::string(dynamic_cast<const Text*>(&owner) ? "Text" : "InputField") +
                       " on '" + path + "': the font size " + floatText(fontSize) +
                       " is not above 0; the text is not drawn.");
        return 0;
    }
    const Vector2 scale = box.screenScale();
    const float wanted = fontSize * scale.y;
    // Below a pixel (a window shrunk to nothing) there is nothing to read.
    if (!(wanted >= 1) || !(scale.x > 0)) return 0;
    // Sizes above the limit are rasterised at the limit and stretched: a font size of 300 at scale
    // 2 wants 600 pixels, so the factor is 1.5 and the glyphs are made at 400.
    const float factor = std::max(1.0f, wanted / kMaxPixelSize);
    request.pixelSize = static_cast<int>(std::lround(wanted / factor));
    if (request.wrap) {
        // The wrap width is in raster pixels, so it shrinks by the same factor: 300 units at scale
        // 2 and factor 1.5 wrap at 400 pixels.
        request.wrapWidth = static_cast<int>(box.rect.width * scale.x / factor);
        if (request.wrapWidth < 1) return 0;
    }
    const TextImage image = texts_.render(owner, request, path);
    if (!image.texture) return 0;
    const LayoutRect& r = box.rect;
    // This converts back to box units: an image 200 pixels wide at factor 1.5 and scale 2 covers
    // 150 units.
    const float w = image.width * factor / scale.x;
    const float h = image.height * factor / scale.y;
    // This needs TextAnchor to be numbered row by row from the upper left: 5 gives column 2 and
    // row 1, which is right-aligned at middle height.
    const int column = static_cast<int>(request.alignment) % 3;
    const int row = static_cast<int>(request.alignment) / 3;
    const float x0 = column == 0 ? r.x : column == 1 ? r.x + (r.width - w) / 2 : r.x + r.width - w;
    const float top = row == 0 ? r.y + r.height : row == 1 ? r.y + (r.height + h) / 2 : r.y + h;
    // What overflows the rectangle is cut off.
    const float cx0 = std::max(x0, r.x), cx1 = std::min(x0 + w, r.x + r.width);
    const float cy0 = std::max(top - h, r.y), cy1 = std::min(top, r.y + r.height);
    if (cx1 <= cx0 || cy1 <= cy0) return w;
    // Each corner gets its place within the rectangle and the matching place within the text
    // image, so clipping cuts the text and does not squash it. Text 200 wide, left-aligned in a
    // rectangle of 150, ends at u 0.75.
    auto at = [&](float x, float y) {
        return Vertex{{(x - r.x) / r.width, (y - r.y) / r.height}, {(x - x0) / w, (top - y) / h}};
    };
    fill(box, {at(cx0, cy0), at(cx1, cy0), at(cx1, cy1), at(cx0, cy1)}, image.texture, color);
    // The width is the full one, before clipping; drawInputField uses it to place the caret.
    return w;
}

void SceneRenderer::drawSlider(const Slider& slider, const LayoutBox& box) {
    // The fraction also works when the limits are reversed, as both differences then change sign.
    // Equal limits would divide by zero, so t is 0 for them.
    const float range = slider.maxValue - slider.minValue;
    const float t =
        range != 0 ? std::clamp((slider.value - slider.minValue) / range, 0.0f, 1.0f) : 0;
    const LayoutRect& r = box.rect;
    if (runsVertically(box)) {
        // Half the handle's length as a fraction of the height, chosen to make the handle square:
        // a slider 20 wide and 200 high gives 0.05, thus a handle 20 units long. At either end
        // half of it sticks out past the box.
        const float half = r.width / r.height / 2;
        fillRect(box, 1.0f / 3, 0, 2.0f / 3, 1, kTrack);
        fillRect(box, 1.0f / 3, 0, 2.0f / 3, t, kAccent);
        fillRect(box, 0, t - half, 1, t + half, kFrame);
    } else {
        const float half = r.height / r.width / 2;
        fillRect(box, 0, 1.0f / 3, 1, 2.0f / 3, kTrack);
        fillRect(box, 0, 1.0f / 3, t, 2.0f / 3, kAccent);
        fillRect(box, t - half, 0, t + half, 1, kFrame);
    }
}

void SceneRenderer::drawScrollbar(const Scrollbar& bar, const LayoutBox& box) {
    // An Image on the same object serves as the track, so the plain one is left out.
    if (!box.object->GetComponent<Image>()) fillRect(box, 0, 0, 1, 1, kTrack);
    const float size = std::clamp(bar.size, 0.0f, 1.0f);
    // The value moves the handle through the space it leaves free: with size 0.25 and value 1 it
    // starts at 0.75 and ends exactly at the edge.
    const float start = std::clamp(bar.value, 0.0f, 1.0f) * (1 - size);
    if (runsVertically(box))
        fillRect(box, 0.1f, start, 0.9f, start + size, kFrame);
    else
        fillRect(box, start, 0.1f, start + size, 0.9f, kFrame);
}

void SceneRenderer::drawToggle(const Toggle& toggle, const LayoutBox& box) {
    const LayoutRect& r = box.rect;
    const float side = std::min(r.width, r.height);
    // The box is the largest square that fits, at the left edge and centred in height. In a
    // rectangle of 100 by 20 it spans u 0 to 0.2 and the full height.
    const float u = side / r.width, v0 = (1 - side / r.height) / 2, v = side / r.height;
    // Insets are fractions of the square's side, so the frame, face and mark are nested with even
    // margins. The later ones are painted over the earlier ones.
    auto inset = [&](float by, Color color) {
        fillRect(box, u * by, v0 + v * by, u * (1 - by), v0 + v * (1 - by), color);
    };
    inset(0, kFrame);
    inset(0.12f, kHandle);
    if (toggle.isOn) inset(0.25f, kAccent);
}

void SceneRenderer::drawInputField(const InputField& field, const LayoutBox& box, bool focused) {
    if (!box.object->GetComponent<Image>()) {
        // A white field in a thin frame.
        const float border = std::min(box.rect.width, box.rect.height) * 0.06f;
        // The border is divided by each side separately to look equally thick all round: a field
        // of 200 by 40 has a border of 2.4 units, which is 0.012 across and 0.06 up.
        const float bu = border / box.rect.width, bv = border / box.rect.height;
        fillRect(box, 0, 0, 1, 1, kFrame);
        fillRect(box, bu, bv, 1 - bu, 1 - bv, kField);
    }
    // A narrowed copy of the box holds the text, so drawText cuts long input at the padding and
    // not at the frame.
    LayoutBox inner = box;
    const float pad = box.rect.height * 0.15f;
    inner.rect.x += pad;
    inner.rect.width -= 2 * pad;
    if (inner.rect.width <= 0) return;
    TextRequest request;
    request.text = field.text;
    request.alignment = TextAnchor::MiddleLeft;
    const float width = drawText(field, inner, request, kFieldText, box.rect.height * 0.5f);
    if (!focused) return;
    // Text wider than the field leaves the caret at the right edge of the text area, and a width
    // of 0 puts it at the left edge.
    const float caret = std::min(width, inner.rect.width) / inner.rect.width;
    // The caret is two screen pixels wide at any scale; the lower bound avoids a division by zero.
    const float thin = 2 / std::max(box.screenScale().x, 1e-6f) / inner.rect.width;
    fillRect(inner, caret, 0.2f, caret + thin, 0.8f, kFieldText);
}

void SceneRenderer::draw(World& world, const std::vector<LayoutBox>& boxes,
                         const WidgetInput& widgets, Vector2 reference, Vector2 screen,
                         const std::vector<LayoutBox>& over) {
    if (worldId_ != world.id()) {
        // A relaunch: components of the old world are gone, and so are their pictures.
        worldId_ = world.id();
        sprites_.clear();
        texts_.clear();
        videos_.clear();
    }
    // This has to come before any box is drawn, because fill uses it to turn the y axis over.
    screenHeight_ = screen.y;
    // The canvas colour clears the frame; bars cover what lies outside the canvas.
    if (!paintsWholeScreen(boxes, screen)) {
        const SDL_Color canvas = toSdl(kCanvas);
        SDL_SetRenderDrawColor(renderer_, canvas.r, canvas.g, canvas.b, canvas.a);
        SDL_RenderClear(renderer_);
    }
    const CanvasFit fit = fitCanvas(reference, screen);
    // Rounding down keeps a bar from covering a pixel column or row that the canvas partly
    // occupies: an offset of 10.7 gives a bar of 10.
    const float barX = std::floor(fit.offset.x), barY = std::floor(fit.offset.y);
    const SDL_Color bars = toSdl(kBars);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, bars.a);
    if (barX >= 1) {
        const SDL_FRect sides[] = {{0, 0, barX, screen.y}, {screen.x - barX, 0, barX, screen.y}};
        SDL_RenderFillRectsF(renderer_, sides, 2);
    }
    if (barY >= 1) {
        const SDL_FRect ends[] = {{0, 0, screen.x, barY}, {0, screen.y - barY, screen.x, barY}};
        SDL_RenderFillRectsF(renderer_, ends, 2);
    }
    // The boxes follow the bars, so one that reaches beyond the canvas is painted over them.
    drawBoxes(boxes, widgets);
    drawBoxes(over, widgets);
    // The sweep waits until both lists have asked for their texts.
    texts_.sweep();
}

void SceneRenderer::drawBoxes(const std::vector<LayoutBox>& boxes, const WidgetInput& widgets) {
    for (const LayoutBox& box : boxes) {
        // Components are drawn in the order the object holds them, so an Image listed before an
        // InputField lies beneath its text.
        for (const auto& c : box.object->components()) {
            if (!c->isActiveAndEnabled()) continue;
            if (const auto* image = dynamic_cast<const Image*>(c.get())) {
                if (hasArea("Image", box)) drawImage(*image, box, widgets);
            } else if (const auto* text = dynamic_cast<const Text*>(c.get())) {
                if (!hasArea("Text", box)) continue;
                TextRequest request;
                request.text = text->drawnText();
                request.font = text->font;
                request.alignment = text->alignment;
                request.wrap = true;
                drawText(*text, box, request, text->color, static_cast<float>(text->fontSize));
            } else if (const auto* slider = dynamic_cast<const Slider*>(c.get())) {
                if (hasArea("Slider", box)) drawSlider(*slider, box);
            } else if (const auto* bar = dynamic_cast<const Scrollbar*>(c.get())) {
                if (hasArea("Scrollbar", box)) drawScrollbar(*bar, box);
            } else if (const auto* toggle = dynamic_cast<const Toggle*>(c.get())) {
                if (hasArea("Toggle", box)) drawToggle(*toggle, box);
            } else if (const auto* field = dynamic_cast<const InputField*>(c.get())) {
                if (hasArea("InputField", box))
                    drawInputField(*field, box, widgets.focused() == field);
            } else if (const auto* player = dynamic_cast<const VideoPlayer*>(c.get())) {
                if (hasArea("VideoPlayer", box)) drawVideo(*player, box);
            }
        }
    }
}

}  // namespace corvel
