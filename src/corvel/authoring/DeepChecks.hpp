#pragma once

#include <vector>

#include "corvel/authoring/ContentFacts.hpp"
#include "corvel/authoring/Finding.hpp"

namespace corvel {

// The authoring checks that look at the game as a whole: which cards can be shown, where the
// follow-ups lead, what the answers do and whether the story state that content reads is
// ever written. Each appends its findings to `out`.

// Cards no draw can give: not drawable, no draws allowed, no weight, or conditions (their
// own or all their groups') that can not hold within the values' limits or need an item or
// dictionary entry no content gives. Follow-up cards are shown whatever their conditions.
void checkNeverDrawnCards(const ContentFacts& facts, const ContentPlace& place,
                          std::vector<Finding>& out);
// A deck without a fallback card, and a fallback card with conditions (which it is shown
// despite).
void checkFallbackCards(const ContentFacts& facts, const ContentPlace& place,
                        std::vector<Finding>& out);
// Cards whose every answer leads to a follow-up, in a loop that no answer leaves.
void checkFollowUpLoops(const ContentFacts& facts, const ContentPlace& place,
                        std::vector<Finding>& out);
// Cards whose answers make exactly the same changes (cards without any change are plain
// messages, not findings), and answers that end the reign whatever the amounts of the
// values are when the card is shown.
void checkAnswers(const ContentFacts& facts, const ContentPlace& place, std::vector<Finding>& out);
// Items, dictionary keys, history events and quests that content reads but never writes, or
// writes but never reads: on the uses of every scene of the game together.
void checkStoryState(const StoryUses& story, std::vector<Finding>& out);
// Placeholders naming unknown values, items or keywords, and texts left empty where a card
// or a definition shows them.
void checkTexts(World& world, const ContentFacts& facts, const ContentPlace& place,
                std::vector<Finding>& out);
// Links an OpenURL would refuse to open (the default "URL" among them).
void checkLinks(World& world, const ContentPlace& place, std::vector<Finding>& out);

// The checks of one scene on the started scene of `world`: all of the above but the story
// state, whose uses in the scene are added to `story`.
std::vector<Finding> runSceneChecks(World& world, const ContentPlace& place, StoryUses& story);

}  // namespace corvel
