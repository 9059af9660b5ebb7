/*
 * Fills a held item's widgets and lets the player use up or select that item. SetItem keeps a copy
 * of the entry and the other methods work from it, so without an entry there is nothing to consume
 * or select. Consuming tests the item against the live inventory, runs its effect, takes one unit,
 * then reads the amount again, because the copy does not follow the inventory by itself.
 */
#include "corvel/story/Inventory_UIItem.hpp"

#include <string>

#include "corvel/platform/EnumName.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/text/TranslationManager.hpp"

namespace corvel {

namespace {

void tint(const std::vector<Ref<Image>>& graphics, const Color& color) {
    for (const Ref<Image>& graphic : graphics)
        if (Image* image = graphic.get()) image->color = color;
}

}  // namespace

void Inventory_UIItem::SetItem(const Inventory::C_ItemAmount& ia) {
    itemAmount = ia;
    const InventoryItem* item = ia.item.get();
    if (!item) return;

    if (Image* image = itemImage.get()) image->sprite = item->image;
    if (Text* text = itemText.get())
        text->text = TranslationManager::translateIfAvail(item->itemName);
    if (Text* text = amountText.get()) text->text = std::to_string(ia.amount);
    if (Text* text = descriptionText.get())
        text->text = TranslationManager::translateIfAvail(item->description);
    if (Text* text = consumeText.get())
        text->text = TranslationManager::translateIfAvail(item->consumeText);

    // Only the type and the conditions decide here, not the amount. An unknown type is logged and
    // leaves the button as it was.
    if (Button* button = consumeButton.get()) {
        switch (item->consumeType) {
            case InventoryItem::nonConsumable:
                button->interactable = false;
                break;
            case InventoryItem::consumable:
                button->interactable = item->consumeConditions.AreConditionsMet();
                break;
            default:
                logWarning("Inventory consume type '" + memberName(item->consumeType) +
                           "' is unknown.");
                break;
        }
    }

    tint(iconGraphics, item->itemColors.iconColor);
    tint(primaryGraphics, item->itemColors.primaryColor);
    tint(secondaryGraphics, item->itemColors.secondaryColor);
}

void Inventory_UIItem::ConsumeItem() {
    InventoryItem* item = itemAmount.item.get();
    Inventory* inventory = Inventory::instance;
    // The checks the button's state stands for, made again: a hook or a script may call this
    // on a row whose item was used up or may not be used now, and must get no free effect.
    if (!item || !inventory || item->consumeType != InventoryItem::consumable) return;
    // Inventory::ConsumeItem takes a unit whether or not one is held, so the count is tested
    // first, and read live because the amount in the copy may be out of date.
    if (inventory->GetItemCount(item) <= 0 || !item->consumeConditions.AreConditionsMet()) return;
    item->consumeEffect.ExecuteEffect();
    inventory->ConsumeItem(item);
    ActualizeAfterConsume();
}

void Inventory_UIItem::ActualizeAfterConsume() {
    Button* button = consumeButton.get();
    const InventoryItem* item = itemAmount.item.get();
    if (!item) {
        if (button) button->interactable = false;
        return;
    }
    // Read again rather than reduced by one, since hooks fired while consuming may change the
    // amount too: with 3 held, one used and a hook adding 2, this shows 4, not 2.
    itemAmount.amount = Inventory::instance ? Inventory::instance->GetItemCount(item) : 0;
    if (Text* text = amountText.get()) text->text = std::to_string(itemAmount.amount);
    if (button)
        button->interactable = itemAmount.amount > 0 && item->consumeConditions.AreConditionsMet();
}

void Inventory_UIItem::SelectItem() {
    // A display that was never given an entry selects nothing.
    if (!Inventory::instance || !itemAmount.item) return;
    Inventory::instance->SelectItem(itemAmount);
}

}  // namespace corvel
