#include "StoryLines.hpp"

#include <algorithm>
#include <string>

#include "OverlayTree.hpp"
#include "corvel/platform/AdServiceStandIn.hpp"
#include "corvel/platform/SocialServiceStandIn.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/presentation/ReignSummary.hpp"
#include "corvel/story/Inventory_UIItemList.hpp"
#include "corvel/story/Quest_UIList.hpp"
#include "corvel/story/Timeline_UIEventList.hpp"

namespace corvel {

namespace {

constexpr Color kBand{0.1f, 0.12f, 0.2f, 0.72f};
constexpr Color kLines{0.95f, 0.95f, 0.97f, 1};

// A full-screen ad or a screen of the social service is in front of the game and its story.
bool serviceInFront() {
    const AdServiceStandIn* ads = AdServiceStandIn::instance;
    const SocialServiceStandIn* social = SocialServiceStandIn::instance;
    return (ads && !ads->showing.empty()) || (social && social->screenShown());
}

// The story lines, one a row of the band.
std::string storyText() {
    std::string out;
    for (const std::string& line : storyLines()) out += (out.empty() ? "" : "\n") + line;
    return out;
}

template <class Display>
bool showsAny(const World& world) {
    std::vector<Display*> found;
    for (const auto& root : world.roots()) {
        root->GetComponentsInChildren(found);
        if (!found.empty()) return true;
    }
    return false;
}

// A screen of the scene's own lists the story (an inventory, quest or history screen): the
// band would cover it.
bool sceneShowsTheStory() {
    const World* world = World::currentOrNull();
    return world && (showsAny<Inventory_UIItemList>(*world) || showsAny<Quest_UIList>(*world) ||
                     showsAny<Timeline_UIEventList>(*world));
}

// Below the card, across the canvas. A wide screen shows the canvas between two columns, and the
// card reaches the canvas's foot there: the band takes the foot of the left column instead,
// once that column is wide enough for a line of the story.
const Transform kBelowTheCard = overlay::placed({0, 0}, {1, 0}, {0, 24}, {-48, 320}, {0.5f, 0});
constexpr float kColumnForTheBand = 900;  // canvas units
constexpr float kWidestBand = 1100;       // as wide as the scene's own panels there

// How far the screen reaches left of the canvas, in canvas units.
float leftColumnWidth(Vector2 reference, Vector2 screen) {
    const CanvasFit fit = fitCanvas(reference, screen);
    return fit.scale > 0 ? fit.offset.x / fit.scale : 0;
}

Transform bandPlace(Vector2 reference, Vector2 screen) {
    const float column = leftColumnWidth(reference, screen);
    if (column < kColumnForTheBand) return kBelowTheCard;
    return overlay::placed({0, 0}, {0, 0}, {-24, 24}, {std::min(column - 48, kWidestBand), 320},
                           {1, 0});
}

}  // namespace

StoryLines::StoryLines() : root_("Story") {
    using overlay::child, overlay::placed;
    root_.transform = kBelowTheCard;
    overlay::image(root_, kBand);
    lines_ = &overlay::text(child(root_, "Lines", placed({0, 0}, {1, 1}, {0, 0}, {-56, -44})), 38,
                            TextAnchor::UpperLeft, kLines);
}

void StoryLines::layout(Vector2 reference, Vector2 screen, std::vector<LayoutBox>& out) {
    // Set only when it changes: the drawn text is rendered again only then.
    if (serviceInFront() || sceneShowsTheStory()) return;
    std::string text = storyText();
    if (text.empty()) return;
    if (text != lines_->text) lines_->text = std::move(text);
    root_.transform = bandPlace(reference, screen);
    layoutRoot(root_, reference, screen, out);
}

}  // namespace corvel
