#pragma once

#include <optional>
#include <string>

namespace corvel {

class InventoryItem;

// What the layers below the story read of the player's items and of the game dictionary:
// conditions on items held and on dictionary entries, placeholders naming them.

// How many of the item the player holds; none in a scene without an inventory.
int heldItemCount(const InventoryItem* item);
bool sceneHasInventory();
// The amount held of the item with the key; none when it is not held or there is no inventory.
std::optional<int> heldAmountOfKey(const std::string& key);
// Whether the inventory's catalog knows the key; false without an inventory.
bool itemKeyKnown(const std::string& key);
bool dictionaryEquals(const std::string& key, const std::string& comparer);
std::string dictionaryText(const std::string& key);

}  // namespace corvel
