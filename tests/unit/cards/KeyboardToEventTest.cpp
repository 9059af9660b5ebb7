/*
 * Checks the order in which key events reach listeners when a world is stepped frame by frame.
 * Listeners append to one shared list, so the recorded sequence shows entry order as well as down
 * before up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvel/cards/KeyboardToEvent.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

TEST(KeyboardToEvent, EachEntryFiresDownThenUpInItsOrderAndATapFiresBothInOneFrame) {
    World world;
    auto& keys = world.createObject("Keys").AddComponent<KeyboardToEvent>();
    std::vector<std::string> fired;
    keys.keyEvents.resize(2);
    keys.keyEvents[0].key = KeyCode::Space;
    keys.keyEvents[1].key = KeyCode::Return;
    for (auto& entry : keys.keyEvents) {
        const std::string name = entry.key == KeyCode::Space ? "Space" : "Return";
        entry.keyDown.AddListener([&fired, name] { fired.push_back(name + " down"); });
        entry.keyUp.AddListener([&fired, name] { fired.push_back(name + " up"); });
    }
    world.frame(0.02f);

    // Return is tapped first, yet Space is expected first, because the order comes from keyEvents
    // and not from the input.
    world.input().setKey("Return", true);
    world.input().setKey("Return", false);
    world.input().setKey("Space", true);
    world.input().setKey("Space", false);
    world.frame(0.02f);
    EXPECT_EQ(fired,
              (std::vector<std::string>{"Space down", "Space up", "Return down", "Return up"}));

    fired.clear();
    world.input().setKey("Space", true);
    // The key stays held over two frames, but down is expected once.
    world.frame(0.02f);
    world.frame(0.02f);
    world.input().setKey("Space", false);
    world.frame(0.02f);
    EXPECT_EQ(fired, (std::vector<std::string>{"Space down", "Space up"}));
}

}  // namespace
}  // namespace corvel
