/*
 * Keeps a set of spawned rows in step with the inventory. Enabling the list starts a routine that
 * finds the inventory, if need be a frame later, and builds the rows; from then on the change
 * subscription triggers each rebuild. A rebuild destroys the recorded rows, then spawns one under
 * this object for every entry that has a definition and passes the filter.
 */
#include "corvel/story/Inventory_UIItemList.hpp"

#include <algorithm>
#include <string>

#include "corvel/platform/EnumName.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/Inventory_UIItem.hpp"

namespace corvel {

void Inventory_UIItemList::start() {
    getRequiredInstances();
}

void Inventory_UIItemList::onEnable() {
    startRoutine(refreshWhenEnabled());
}

void Inventory_UIItemList::getRequiredInstances() {
    // Joined once: the enable routine and start both come here.
    if (inventory || !Inventory::instance) return;
    inventory = Inventory::instance;
    inventorySubscription_ =
        inventory->OnInventoryChangeAction.subscribe([this] { OnInventoryChanged(); });
}

Routine Inventory_UIItemList::refreshWhenEnabled() {
    // The inventory may not have been created yet when the list is enabled, so it gets one frame
    // to appear. If there is still none, the call below just clears the rows.
    if (!inventory) {
        co_await nextFrame();
        getRequiredInstances();
    }
    ActualizeUIList();
}

void Inventory_UIItemList::OnInventoryChanged() {
    ActualizeUIList();
}

bool Inventory_UIItemList::GetShowItem(const InventoryItem& item) const {
    if (!item.visible) return false;
    // With categoryFilter {consumable}, showTypes keeps only consumable items and hideTypes drops
    // just those. With an empty filter, showTypes shows nothing and hideTypes shows every visible
    // item.
    const bool listed = std::find(categoryFilter.begin(), categoryFilter.end(), item.category) !=
                        categoryFilter.end();
    switch (filterType) {
        case showAll:
            return true;
        case showTypes:
            return listed;
        case hideTypes:
            return !listed;
    }
    logWarning("The inventory filter '" + memberName(filterType) +
               "' is not recognized. Inventory item '" + item.name + "' is displayed.");
    return true;
}

void Inventory_UIItemList::destroyRows() {
    for (const Ref<SceneObject>& row : listElements)
        if (SceneObject* object = row.get()) world().destroy(*object);
    listElements.clear();
}

void Inventory_UIItemList::ActualizeUIList() {
    destroyRows();
    const Inventory* known = inventory.get();
    if (!known) return;
    if (!UITemplate) {
        logWarning(
            "Corvel warning (Inventory_UIItemList): the row template 'UITemplate' is not "
            "set at " +
            gameObject().path() + ". No items are displayed.");
        return;
    }
    // A copy: showing a row may not change the inventory, but a row's display is content.
    const std::vector<Inventory::C_ItemAmount> entries = known->inventory.items;
    for (const Inventory::C_ItemAmount& entry : entries) {
        const InventoryItem* item = entry.item.get();
        // The null test must come before GetShowItem, which takes the definition by reference.
        if (!entry.loadedFromCatalog || !item || !GetShowItem(*item)) continue;
        SceneObject& row = world().instantiate(*UITemplate.root, &gameObject());
        if (Inventory_UIItem* display = row.GetComponent<Inventory_UIItem>()) {
            display->SetItem(entry);
            listElements.emplace_back(&row);
        } else {
            logWarning(
                "The Blueprint for inventory items should have a 'Inventory_UIItem' "
                "script. This script was not found. Skipping display.");
        }
    }
}

}  // namespace corvel
