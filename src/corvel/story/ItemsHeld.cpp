/*
 * Answers item and dictionary queries through free functions, so callers need neither the
 * inventory nor the dictionary header. Each item query tests for the scene's inventory first; the
 * dictionary ones need none.
 */
#include "corvel/story/ItemsHeld.hpp"

#include "corvel/story/GameDictionary.hpp"
#include "corvel/story/Inventory.hpp"

namespace corvel {

int heldItemCount(const InventoryItem* item) {
    return Inventory::instance ? Inventory::instance->GetItemCount(item) : 0;
}

bool sceneHasInventory() {
    return Inventory::instance != nullptr;
}

std::optional<int> heldAmountOfKey(const std::string& key) {
    if (!Inventory::instance) return std::nullopt;
    // The amount is copied out, so no caller keeps a pointer into the inventory's entries.
    if (const Inventory::C_ItemAmount* held = Inventory::instance->GetItemByKey(key))
        return held->amount;
    return std::nullopt;
}

bool itemKeyKnown(const std::string& key) {
    return Inventory::instance && Inventory::instance->GetItemFromCatalogByKey(key);
}

bool dictionaryEquals(const std::string& key, const std::string& comparer) {
    return GameDictionary::EqualsValue(key, comparer);
}

std::string dictionaryText(const std::string& key) {
    return GameDictionary::GetValue(key);
}

}  // namespace corvel
