#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <string>

#include "corvel/cards/ConditionsAndEffects.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/Resources.hpp"
#include "corvel/story/ItemDefinitions.hpp"

namespace corvel {

// An item definition (data asset); its asset name is the item's key.
class InventoryItem : public Asset {
public:
    enum E_ItemConsumeType { nonConsumable = 0, consumable = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(E_ItemConsumeType, nonConsumable, consumable)

    // Colours the item display applies.
    struct C_ItemColors {
        Color iconColor;
        Color primaryColor;
        Color secondaryColor;
        BOOST_DESCRIBE_CLASS(C_ItemColors, (), (iconColor, primaryColor, secondaryColor), (), ())
    };

    std::string itemName = "NewItem";
    std::string description = "A new item. There was no description added.";
    std::string consumeText = "Consume";
    Ref<Sprite> image;
    // Caps the amount of an item that is already held.
    std::int32_t maxItems = 99;
    bool visible = true;
    E_ItemConsumeType consumeType = nonConsumable;
    ItemDefinitions::E_ItemCategory category = ItemDefinitions::none;
    TemplateRef newItemOverridePanel;
    TemplateRef detailItemOverridePanel;
    C_ItemColors itemColors;
    // What a display checks before it offers to consume the item, and what consuming it does.
    ConditionsAndEffects::C_Conditions consumeConditions;
    ConditionsAndEffects::C_Changes consumeEffect;

    BOOST_DESCRIBE_CLASS(InventoryItem, (),
                         (itemName, description, consumeText, image, maxItems, visible, consumeType,
                          category, newItemOverridePanel, detailItemOverridePanel, itemColors,
                          consumeConditions, consumeEffect),
                         (), ())
};

}  // namespace corvel
