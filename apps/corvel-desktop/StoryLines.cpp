#include "StoryLines.hpp"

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

}  // namespace

StoryLines::StoryLines() : root_("Story") {
    using overlay::child, overlay::placed;
    root_.transform = placed({0, 0}, {1, 0}, {0, 24}, {-48, 320}, {0.5f, 0});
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
    layoutRoot(root_, reference, screen, out);
}

}  // namespace corvel
