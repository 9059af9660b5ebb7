#pragma once

#include <string>
#include <vector>

#include "corvel/values/valueManager.hpp"

namespace corvel {

// What the terminal game and the window tell a player of the reign in words, so both say
// the same.

// One line for each story module the scene has: held items, active quests, the latest
// history event and the latest line of the game log, as the player reads them (translated,
// placeholders filled).
std::vector<std::string> storyLines();

// "Money fell to its lower limit, 0.": the limit written as the value's bar writes its amount.
std::string limitReachedText(const C_LimitReached& cause);

}  // namespace corvel
