#include "corvel/cards/KeyboardToEvent.hpp"

#include "corvel/platform/World.hpp"

namespace corvel {

void KeyboardToEvent::update() {
    const Input& input = world().input();
    // By index: a hook may change the entries. Invoke copies the calls it makes first.
    for (std::size_t i = 0; i < keyEvents.size(); ++i) {
        const KeyCode key = keyEvents[i].key;
        const bool up = input.GetKeyUp(key);
        if (input.GetKeyDown(key)) keyEvents[i].keyDown.Invoke();
        if (up && i < keyEvents.size()) keyEvents[i].keyUp.Invoke();
    }
}

}  // namespace corvel
