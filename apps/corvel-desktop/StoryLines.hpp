#pragma once

#include <vector>

#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/presentation/Layout.hpp"

namespace corvel {

// The story of the reign below the card, one line for each story module the scene has: held
// items, active quests, the latest history event and the latest line of the game log. Left out
// while the scene shows an inventory, quest or history list of its own.
class StoryLines {
public:
    StoryLines();

    // The band's boxes appended to `out` when the scene has story modules.
    void layout(Vector2 reference, Vector2 screen, std::vector<LayoutBox>& out);

private:
    SceneObject root_;
    Text* lines_;
};

}  // namespace corvel
