#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/Resources.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/story/Inventory.hpp"
#include "corvel/story/ItemDefinitions.hpp"

namespace corvel {

// Fills its scene object with one row per held, visible item, optionally filtered by
// category, in the inventory's order. The rows are rebuilt from scratch after every change of
// the inventory, so a row never follows its entry itself.
class Inventory_UIItemList : public Component {
public:
    enum E_ItemDisplayFilter { showAll = 0, showTypes = 1, hideTypes = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(E_ItemDisplayFilter, showAll, showTypes, hideTypes)

    TemplateRef UITemplate;  // one row; must carry an Inventory_UIItem
    E_ItemDisplayFilter filterType = showAll;
    std::vector<ItemDefinitions::E_ItemCategory> categoryFilter;
    std::vector<Ref<SceneObject>> listElements;

    void ActualizeUIList();
    bool GetShowItem(const InventoryItem& item) const;
    void OnInventoryChanged();
    // Finds the inventory and joins its change list, once.
    void getRequiredInstances();

    void start() override;
    void onEnable() override;

    BOOST_DESCRIBE_CLASS(Inventory_UIItemList, (),
                         (UITemplate, filterType, categoryFilter, listElements, ActualizeUIList,
                          OnInventoryChanged),
                         (), ())

private:
    Routine refreshWhenEnabled();
    void destroyRows();

    Ref<Inventory> inventory;  // the inventory whose change list holds our callback
    // Left when this list is destroyed; the inventory may outlive it.
    Subscription inventorySubscription_;
};

}  // namespace corvel
