#pragma once

#include <cstdint>
#include <vector>

#include "corvel/platform/Widgets.hpp"
#include "corvel/presentation/Layout.hpp"

namespace corvel {

// Hands the primary pointer to the interface. A press on a button, toggle, slider, scrollbar
// or input field goes to the topmost interactable one under it (the last drawn) and the game
// does not see it; press receivers on the element pressed hear of the press and its release; a
// click fires on release over the same widget, a slider or scrollbar follows the drag. The focused
// input field takes the typed text, Backspace and Return.
class WidgetInput {
public:
    // Before a frame, on the layout of the scene as it stands.
    void beforeFrame(World& world, const std::vector<LayoutBox>& boxes);
    // After a frame, once the frame has turned the keys into presses.
    void afterFrame(World& world);
    // Wheel steps (positive away from the user) over the topmost slider or scrollbar.
    void scroll(World& world, const std::vector<LayoutBox>& boxes, Vector2 at, float steps);

    // What the renderer shows: the widget under a resting pointer, the one holding the press
    // while the pointer is over it, the field being edited.
    const Component* hovered() const { return hovered_.get(); }
    const Component* pressed() const { return pressedOver_ ? active_.get() : nullptr; }
    const InputField* focused() const { return focus_.get(); }

private:
    void press(World& world, const std::vector<LayoutBox>& boxes, Vector2 at);
    void drag(const std::vector<LayoutBox>& boxes, Vector2 at);
    void release(const std::vector<LayoutBox>& boxes, Vector2 at);
    void sync(World& world);

    std::uint64_t worldId_ = 0;
    bool wasHeld_ = false;
    bool pressedOver_ = false;
    Ref<Component> active_;                       // holds the press
    std::vector<Ref<Component>> pressReceivers_;  // on the element the press landed on
    Ref<Component> hovered_;
    Ref<InputField> focus_;
};

// The topmost interactable widget whose rectangle holds the screen point, or nullptr.
Component* widgetAt(const std::vector<LayoutBox>& boxes, Vector2 at);
// The laid-out box of an object, or nullptr when it is not on show.
const LayoutBox* boxOf(const std::vector<LayoutBox>& boxes, const SceneObject& object);
// Whether a widget runs along its rectangle's height (taller than wide) rather than its width.
bool runsVertically(const LayoutBox& box);

}  // namespace corvel
