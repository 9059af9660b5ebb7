/*
 * Turns pointer, wheel and keyboard input into widget actions, using the laid-out boxes to find
 * what lies under a point. `beforeFrame` compares the held state with that of its previous call to
 * drive press, drag and release, while `afterFrame` feeds typed text to the focused field. The
 * pressed widget, the focused field and the receivers told of a press are kept between calls.
 * Boxes must come in drawing order, since hit searches walk them backwards to meet the topmost
 * first.
 */
#include "corvel/presentation/WidgetInput.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "corvel/platform/PointerPressReceiver.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

namespace {

bool interactable(const Component& c) {
    if (!c.isActiveAndEnabled()) return false;
    if (const auto* button = dynamic_cast<const Button*>(&c)) return button->interactable;
    return dynamic_cast<const Toggle*>(&c) || dynamic_cast<const Slider*>(&c) ||
           dynamic_cast<const Scrollbar*>(&c) || dynamic_cast<const InputField*>(&c);
}

bool receivesPresses(const Component& c) {
    return c.isActiveAndEnabled() && dynamic_cast<const PointerPressReceiver*>(&c);
}

// The topmost object under the point with an interactable widget or a press receiver: the
// element a press lands on.
const SceneObject* pressTargetAt(const std::vector<LayoutBox>& boxes, Vector2 at) {
    // An object with neither widget nor receiver, such as a plain label, does not block the press;
    // the search goes on to the boxes beneath it.
    for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
        if (!box->hit(at)) continue;
        for (const auto& c : box->object->components())
            if (interactable(*c) || receivesPresses(*c)) return box->object;
    }
    return nullptr;
}

// The press receivers on an object.
std::vector<Ref<Component>> receiversOn(const SceneObject& object) {
    std::vector<Ref<Component>> receivers;
    for (const auto& c : object.components())
        if (receivesPresses(*c)) receivers.emplace_back(c.get());
    return receivers;
}

// Each receiver is checked when its turn comes: an earlier one may switch it off or destroy it.
// A release reaches receivers switched off meanwhile, so none is left holding a press.
void tell(const std::vector<Ref<Component>>& receivers, bool down) {
    for (const Ref<Component>& ref : receivers) {
        Component* c = ref.get();
        if (!c || (down && !receivesPresses(*c))) continue;
        auto* receiver = dynamic_cast<PointerPressReceiver*>(c);
        if (down)
            receiver->onPointerDown();
        else
            receiver->onPointerUp();
    }
}

// Where along its run a point lies, 0..1.
float along(const LayoutBox& box, Vector2 at) {
    Vector2 n;
    if (!box.normalized(at, n)) return 0;
    return std::clamp(runsVertically(box) ? n.y : n.x, 0.0f, 1.0f);
}

// The pointer's place along the box sets the value: a slider from 10 to 50 at t = 0.25 gets 20. A
// scroll bar handle of size 0.2 has its middle between 0.1 and 0.9, so those two points give 0 and
// 1.
void dragTo(Component& widget, const LayoutBox& box, Vector2 at) {
    const float t = along(box, at);
    if (auto* slider = dynamic_cast<Slider*>(&widget)) {
        slider->setValue(std::lerp(slider->minValue, slider->maxValue, t));
    } else if (auto* bar = dynamic_cast<Scrollbar*>(&widget)) {
        // The handle's middle follows the pointer; a handle filling the track can not move.
        if (bar->size < 1) bar->setValue((t - bar->size / 2) / (1 - bar->size));
    }
}

// Drops the last UTF-8 character.
void dropLastCharacter(std::string& text) {
    // Steps back over continuation bytes (10xxxxxx), then cuts the lead byte too: "aé" is 61 C3
    // A9, so `end` goes from 3 to 2 and the text is resized to 1. Empty text stays empty.
    std::size_t end = text.size();
    while (end > 0 && (static_cast<unsigned char>(text[end - 1]) & 0xC0) == 0x80) --end;
    text.resize(end > 0 ? end - 1 : 0);
}

}  // namespace

// A square box counts as horizontal.
bool runsVertically(const LayoutBox& box) {
    return box.rect.height > box.rect.width;
}

const LayoutBox* boxOf(const std::vector<LayoutBox>& boxes, const SceneObject& object) {
    for (const auto& box : boxes)
        if (box.object == &object) return &box;
    return nullptr;
}

// Unlike `pressTargetAt`, this looks past objects that have only press receivers.
Component* widgetAt(const std::vector<LayoutBox>& boxes, Vector2 at) {
    for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
        if (!box->hit(at)) continue;
        for (const auto& c : box->object->components())
            if (interactable(*c)) return c.get();
    }
    return nullptr;
}

void WidgetInput::sync(World& world) {
    if (worldId_ == world.id()) return;
    // A relaunch starts a new world: nothing of the old one is held or focused.
    *this = WidgetInput();
    worldId_ = world.id();
}

void WidgetInput::beforeFrame(World& world, const std::vector<LayoutBox>& boxes) {
    sync(world);
    Input& input = world.input();
    const bool held = input.rawPointerHeld();
    const Vector2 at = input.pointerPosition();
    // The order matters: a press sets `active_`, so the drag in the same call already moves a
    // slider to the pressed point. Hover is refreshed only while nothing is held, which keeps it
    // on the pressed widget during a drag.
    if (held && !wasHeld_) press(world, boxes, at);
    if (held && active_) drag(boxes, at);
    if (!held && wasHeld_) release(boxes, at);
    if (!held) hovered_ = widgetAt(boxes, at);
    wasHeld_ = held;
}

void WidgetInput::press(World& world, const std::vector<LayoutBox>& boxes, Vector2 at) {
    const SceneObject* target = pressTargetAt(boxes, at);
    Component* widget = nullptr;
    if (target)
        for (const auto& c : target->components())
            if (interactable(*c)) {
                widget = c.get();
                break;
            }
    // The receivers are remembered so that `release` can tell the same ones, even if the pointer
    // has left the object.
    pressReceivers_ = target ? receiversOn(*target) : std::vector<Ref<Component>>{};
    tell(pressReceivers_, true);
    active_ = widget;
    hovered_ = widget;
    // A press on anything but an input field, empty space included, takes the focus away.
    focus_ = widget ? dynamic_cast<InputField*>(widget) : nullptr;
    if (widget) world.input().claimPointer();
}

// Called only while `active_` resolves, so the widget is used without a null check. Its box may
// still be missing from the layout, and then nothing moves.
void WidgetInput::drag(const std::vector<LayoutBox>& boxes, Vector2 at) {
    Component* widget = active_.get();
    const LayoutBox* box = boxOf(boxes, widget->gameObject());
    pressedOver_ = box && box->hit(at);
    if (box) dragTo(*widget, *box, at);
}

void WidgetInput::release(const std::vector<LayoutBox>& boxes, Vector2 at) {
    // The press ends where it began, wherever the pointer is now.
    tell(std::exchange(pressReceivers_, {}), false);
    Component* widget = active_.get();
    // Cleared before the widget acts, so the press is already over when code run by the button or
    // toggle looks at this state.
    active_ = nullptr;
    pressedOver_ = false;
    if (!widget || !interactable(*widget)) return;
    const LayoutBox* box = boxOf(boxes, widget->gameObject());
    // Letting go outside the widget cancels the click.
    if (!box || !box->hit(at)) return;
    if (auto* button = dynamic_cast<Button*>(widget))
        button->Press();
    else if (auto* toggle = dynamic_cast<Toggle*>(widget))
        toggle->setIsOn(!toggle->isOn);
}

void WidgetInput::scroll(World& world, const std::vector<LayoutBox>& boxes, Vector2 at,
                         float steps) {
    sync(world);
    // A tenth of the range per wheel step.
    constexpr float kStep = 0.1f;
    // The wheel passes through boxes without a usable slider or scroll bar, so one beneath a
    // button or label still scrolls. Two steps on a slider from 0 to 50 add 2 * 0.1 * 50 = 10.
    for (auto box = boxes.rbegin(); box != boxes.rend(); ++box) {
        if (!box->hit(at)) continue;
        if (auto* slider = box->object->GetComponent<Slider>(); slider && interactable(*slider)) {
            slider->setValue(slider->value + steps * kStep * (slider->maxValue - slider->minValue));
            return;
        }
        if (auto* bar = box->object->GetComponent<Scrollbar>(); bar && interactable(*bar)) {
            bar->setValue(bar->value + steps * kStep);
            return;
        }
    }
}

void WidgetInput::afterFrame(World& world) {
    sync(world);
    InputField* field = focus_.get();
    if (!field) return;
    // A field switched off while focused loses the focus and takes none of this frame's text.
    if (!field->isActiveAndEnabled()) {
        focus_ = nullptr;
        return;
    }
    const Input& input = world.input();
    std::string text = field->text;
    // Backspace goes first, so it removes a character from the old text and not one typed in this
    // same frame.
    if (input.GetKeyDown(KeyCode::Backspace)) dropLastCharacter(text);
    text += input.inputString();
    field->setText(text);
    // Checked last, so text arriving together with Return still reaches the field.
    if (input.GetKeyDown(KeyCode::Return)) focus_ = nullptr;
}

}  // namespace corvel
