#include "corvel/story/Inventory_ChangeItem.hpp"

#include <string>

#include "corvel/platform/EnumName.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/story/Inventory.hpp"

namespace corvel {

namespace {

// Cards and hooks may change items in a scene that has no inventory; nothing is held there.
Inventory* inventoryOrWarn() {
    if (!Inventory::instance)
        logWarning(
            "Corvel warning (Inventory_ChangeItem): there is no Inventory in the scene; the item "
            "change is skipped.");
    return Inventory::instance;
}

}  // namespace

void Inventory_ChangeItem::AddItems() {
    // A copy: a hook fired by a change may rewire this component.
    const std::vector<itemModifier> changes = itemChanges;
    for (const itemModifier& im : changes) executeItemChange(im);
}

void Inventory_ChangeItem::executeItemChange(const itemModifier& im) {
    switch (im.modificationType) {
        case E_ItemModificationType::add:
            if (Inventory* inventory = inventoryOrWarn())
                inventory->AddItemAmount(im.item.get(), im.itemAmountAdd);
            return;
        case E_ItemModificationType::set:
            if (Inventory* inventory = inventoryOrWarn())
                inventory->SetItemAmount(im.item.get(), im.itemAmountSet);
            return;
    }
    logWarning("The Item modification type '" + memberName(im.modificationType) + "' is unknown.");
}

}  // namespace corvel
