#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Object.hpp"

namespace corvel {

// Only declared: the card headers include this one, and an item definition includes them.
class InventoryItem;

// Item changes wired to event hooks; its record is also the one cards carry for item changes.
// Light on purpose: the card headers include it.
class Inventory_ChangeItem : public Component {
public:
    enum class E_ItemModificationType { add = 0, set = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(E_ItemModificationType, add, set)

    struct itemModifier {
        E_ItemModificationType modificationType = E_ItemModificationType::add;
        Ref<InventoryItem> item;
        std::int32_t itemAmountAdd = 1;
        std::int32_t itemAmountSet = 0;

        BOOST_DESCRIBE_CLASS(itemModifier, (),
                             (modificationType, item, itemAmountAdd, itemAmountSet), (), ())
    };

    std::vector<itemModifier> itemChanges;

    // Every change of itemChanges, in order.
    void AddItems();
    // Applied to the scene's inventory; skipped with a warning when the scene has none.
    static void executeItemChange(const itemModifier& im);

    BOOST_DESCRIBE_CLASS(Inventory_ChangeItem, (), (itemChanges, AddItems), (), ())
};

}  // namespace corvel
