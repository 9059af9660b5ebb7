#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "corvel/content/GameFolder.hpp"
#include "corvel/platform/PrefsStore.hpp"

namespace corvel {

// One thing the current content does to a stored entry of a player's store.
struct MigrationFinding {
    std::string kind;    // "card on show", "follow-up card", "draw counts", "inventory item", ...
    std::string entry;   // which one: a position, a key, a value type
    double amount = 0;   // how much is at stake: items held, counts, entries, the amount cut off
    std::string effect;  // what happens to it
    bool loses = false;  // the player loses something; otherwise a note
};

// Compares a player's stored entries with the game's current content, as an update would
// meet them: the card on show and the queued follow-ups by their stored positions, the draw
// and block counts by the deck's shape, the keys of inventory, quests and history against
// the catalogs, the stored amounts against the values' limits, and the dictionary entries
// against what content reads. The game's first scene holds the deck and the values. The
// stored entries are only read: the game runs on an empty in-memory store of its own.
std::vector<MigrationFinding> checkMigration(
    const GameFolder& game, const std::unordered_map<std::string, PrefValue>& stored);

// The findings as a table, with a closing count.
std::string migrationTable(const std::vector<MigrationFinding>& findings);

}  // namespace corvel
