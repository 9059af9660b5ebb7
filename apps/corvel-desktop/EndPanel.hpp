#pragma once

#include <optional>
#include <string>
#include <vector>

#include "corvel/platform/Object.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/presentation/Layout.hpp"

namespace corvel {

class GameStateManager;
class World;

// What the end panel shows of a reign; outside the panel, as a nested record with member
// initializers can not be made inside its enclosing class in clang 14.
struct EndedReign {
    int answers = 0;
    std::vector<std::string> causes;
    std::optional<int> score, best;
};

// The end of a reign, drawn over the next one: a game over reloads the scene within its
// frame, so what ended it (the limits reached), the score and the best are kept from the
// manager's OnGameOver and shown until the player clicks or presses a key.
class EndPanel {
public:
    EndPanel();

    // Listens to the game over of the current manager; each scene brings a new one.
    void watch();
    bool shown() const { return ended_.has_value(); }
    void dismiss() { ended_.reset(); }
    // Dismisses the panel on a press of the pointer that began in this world's frame.
    void dismissOnPress(World& world);
    // The panel's boxes appended to `out` while it is shown.
    void layout(Vector2 reference, Vector2 screen, std::vector<LayoutBox>& out);

private:
    void noteGameOver(const GameStateManager& manager);
    void fill();

    std::optional<EndedReign> ended_;
    Ref<GameStateManager> watched_;
    bool pointerWasHeld_ = false;
    SceneObject root_;
    Text* answers_;
    Text* causes_;
    Text* score_;
    Text* best_;
};

}  // namespace corvel
