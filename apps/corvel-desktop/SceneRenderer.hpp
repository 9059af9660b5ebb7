#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "RenderStats.hpp"
#include "Sdl.hpp"
#include "SpriteCache.hpp"
#include "TextCache.hpp"
#include "VideoFrames.hpp"
#include "corvel/presentation/Layout.hpp"
#include "corvel/presentation/WidgetInput.hpp"

namespace corvel {

// Draws a laid-out scene with an SDL renderer: images (sprite or plain colour, tint, fill),
// texts, the pictures of prepared video players, and the widgets' own parts, in drawing order.
// Content it can not draw is reported once per object and left out; the rest of the scene still
// draws.
class SceneRenderer {
public:
    SceneRenderer(SDL_Renderer* renderer, const std::filesystem::path& gameDir);

    // The whole frame on a target of the screen's size: bars around the reference canvas,
    // then the boxes in order, then the app's own boxes over them.
    void draw(World& world, const std::vector<LayoutBox>& boxes, const WidgetInput& widgets,
              Vector2 reference, Vector2 screen, const std::vector<LayoutBox>& over = {});
    const RenderStats& stats() const { return stats_; }

    struct Vertex {
        Vector2 at;  // 0..1 across the box's rectangle, y up
        Vector2 uv;  // texture coordinates, y down
    };

private:
    // A convex polygon, as a fan from its first vertex, in a box's rectangle.
    void fill(const LayoutBox& box, const std::vector<Vertex>& polygon, SDL_Texture* texture,
              Color color);
    void fillRect(const LayoutBox& box, float u0, float v0, float u1, float v1, Color color,
                  SDL_Texture* texture = nullptr);

    void drawImage(const Image& image, const LayoutBox& box, const WidgetInput& widgets);
    void drawVideo(const VideoPlayer& player, const LayoutBox& box);
    // Returns the drawn text's width in the box's units.
    float drawText(const Component& owner, const LayoutBox& box, TextRequest request, Color color,
                   float fontSize);
    void drawBoxes(const std::vector<LayoutBox>& boxes, const WidgetInput& widgets);
    void drawSlider(const Slider& slider, const LayoutBox& box);
    void drawScrollbar(const Scrollbar& bar, const LayoutBox& box);
    void drawToggle(const Toggle& toggle, const LayoutBox& box);
    void drawInputField(const InputField& field, const LayoutBox& box, bool focused);
    // False, with an error line the first time, when the box has no area to draw in.
    bool hasArea(std::string_view kind, const LayoutBox& box);
    void reportOnce(const std::string& key, const std::string& line);

    SDL_Renderer* renderer_;
    RenderStats stats_;
    SpriteCache sprites_;
    TextCache texts_;
    VideoFrames videos_;
    float screenHeight_ = 0;
    std::uint64_t worldId_ = 0;
    std::set<std::string> reported_;
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace corvel
