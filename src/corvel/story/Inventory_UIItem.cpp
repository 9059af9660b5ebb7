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

    if (Button* button = consumeButton.get()) {
        switch (item->consumeType) {
            case InventoryItem::nonConsumable:
                button->interactable = false;
                break;
            case InventoryItem::consumable:
                // The definition carries no consume conditions yet, and none hold trivially.
                button->interactable = true;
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

void Inventory_UIItem::SelectItem() {
    // A display that was never given an entry selects nothing.
    if (!Inventory::instance || !itemAmount.item) return;
    Inventory::instance->SelectItem(itemAmount);
}

}  // namespace corvel
