#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/OwnedListeners.hpp"
#include "corvel/platform/Resources.hpp"
#include "corvel/platform/Routine.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/story/InventoryItem.hpp"
#include "corvel/story/ItemDefinitions.hpp"
#include "corvel/text/TranslatableContent.hpp"

namespace corvel {

class Inventory_UIItem;
class StoredText;

// How many of each item the player holds. The catalog is every InventoryItem asset of the
// game; held amounts are written to the scrambled store after every change and read once at
// creation, so they outlive scenes and game overs. Gains queue a timed "new item" panel; a
// selected entry may open a detail panel. Both panels are templates spawned under a parent.
class Inventory : public TranslatableContent {
public:
    // One held item.
    struct C_ItemAmount {
        std::string itemKey;
        Ref<InventoryItem> item;  // not owned; empty when the key matched no definition
        std::int32_t amount = 0;
        // False when the stored key matched no definition of the catalog at load.
        bool loadedFromCatalog = true;

        BOOST_DESCRIBE_CLASS(C_ItemAmount, (), (itemKey, item, amount, loadedFromCatalog), (), ())
    };

    // The stored form: the entries in insertion order.
    struct C_Inventory {
        std::vector<C_ItemAmount> items;

        BOOST_DESCRIBE_CLASS(C_Inventory, (), (items), (), ())
    };

    enum class E_ItemEventType { consumed = 0, increased = 1, decreased = 2, itemsOverMax = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(E_ItemEventType, consumed, increased, decreased, itemsOverMax)

    struct C_ItemEvent {
        E_ItemEventType eventType = E_ItemEventType::consumed;
        Ref<InventoryItem> item;
        mEvent OnEvent;

        BOOST_DESCRIBE_CLASS(C_ItemEvent, (), (eventType, item, OnEvent), (), ())
    };

    struct C_CategoryEvent {
        E_ItemEventType eventType = E_ItemEventType::consumed;
        ItemDefinitions::E_ItemCategory category = ItemDefinitions::none;
        mEvent OnEvent;

        BOOST_DESCRIBE_CLASS(C_CategoryEvent, (), (eventType, category, OnEvent), (), ())
    };

    // The detail panel: configuration, and the selection and live panel at run time.
    struct C_ItemDetail {
        std::optional<C_ItemAmount> selectedElement;
        bool ActivatePanelOnSelection = true;
        bool DeactivatePanelOnConsume = true;
        Ref<Inventory_UIItem> uiItem;  // the display of the live panel
        TemplateRef detailViewPanel_Blueprint;
        Ref<SceneObject> detailViewPanel_Parent;
        Ref<SceneObject> spawnedDetailViewPanel;

        BOOST_DESCRIBE_CLASS(C_ItemDetail, (),
                             (ActivatePanelOnSelection, DeactivatePanelOnConsume,
                              detailViewPanel_Blueprint, detailViewPanel_Parent),
                             (), ())
    };

    // The new-item panel: configuration, and the queue and live panel at run time.
    struct C_ItemUpdateInformation {
        Ref<Inventory_UIItem> uiItem;  // the display of the live panel
        std::vector<C_ItemAmount> newItems;
        float panelActiveTime = 2;  // seconds of game time
        TemplateRef newItemPanel_Blueprint;
        Ref<SceneObject> newitempanel_Parent;
        Ref<SceneObject> spawnedNewItemPanel;
        bool lockedForShowing = false;

        BOOST_DESCRIBE_CLASS(C_ItemUpdateInformation, (),
                             (panelActiveTime, newItemPanel_Blueprint, newitempanel_Parent), (), ())
    };

    static constexpr const char* jsonKey = "Inventory";
    static thread_local Inventory* instance;

    bool verboseDebug = false;
    C_ItemDetail itemDetailView;
    C_ItemUpdateInformation itemUpdateView;
    // Code-level callbacks after every change.
    OwnedListeners<> OnInventoryChangeAction;
    std::vector<C_ItemEvent> ItemEvents;
    std::vector<C_CategoryEvent> CategoryEvents;
    std::vector<Ref<InventoryItem>> catalog;  // filled at creation
    C_Inventory inventory;                    // read from the store at creation
    mEvent AfterAnyItemConsume;
    mEvent OnInventoryChange;

    // A signed amount: an entry that is already held is capped at its maxItems, a new one is
    // not; an entry at 0 or less is removed. Notifies and saves.
    void AddItemAmount(InventoryItem* item, int amount);
    // Adds the difference to the held amount.
    void SetItemAmount(InventoryItem* item, int amount);
    // One less, whether or not one is held, then the consume events and hook.
    void ConsumeItem(InventoryItem* item);
    int GetItemCount(const InventoryItem* item) const;
    int GetItemCount(const std::string& key) const;
    // The first entry whose definition is present and has the key; nullptr when none.
    const C_ItemAmount* GetItemByKey(const std::string& key) const;
    InventoryItem* GetItemFromCatalogByKey(const std::string& key) const;
    // The first entry with this itemKey, with or without a definition.
    void RemoveItem(const std::string& key);
    void DeleteInventory();

    void SelectItem(const C_ItemAmount& ia);
    void CreateNewDetailViewPanel(const C_ItemAmount& itemAmount);
    void TryToCloseItemDetailPanel(const InventoryItem* item);
    void CreateNewUpdateViewPanel(const C_ItemAmount& itemAmount);
    // Shows the queued gains one panel after another; one runs per gain, serialised by
    // lockedForShowing.
    Routine ShowNewItems();

    void GenerateItemEvent(const InventoryItem* item, E_ItemEventType requestedEventType);
    void GenerateCategoryEvent(ItemDefinitions::E_ItemCategory category,
                               E_ItemEventType requestedEventType);
    void inventoryChanged(bool fireUserEvents);

    void load();
    void loadCatalog();
    // Refuses, with an error line, before load() has run.
    void save();
    bool isLoaded() const { return loaded; }

    std::vector<std::string> getTranslatableTerms() override;
    void mDebug(const std::string& txt) const;

    void awake() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(Inventory, (TranslatableContent),
                         (verboseDebug, itemDetailView, itemUpdateView, ItemEvents, CategoryEvents,
                          catalog, inventory, AfterAnyItemConsume, OnInventoryChange, ConsumeItem,
                          DeleteInventory),
                         (), ())

private:
    // Where the held entry of the key is, if any.
    std::optional<std::size_t> heldIndex(const std::string& key) const;
    void indexHeldEntries() const;
    // Entries moved: the index is rebuilt at the next look-up.
    void forgetHeldIndex() { heldIndexedCount_ = kNotIndexed; }
    // Spawns one panel copy under the parent; shared by the detail and new-item panels.
    void spawnPanel(const C_ItemAmount& ia, const Ref<SceneObject>& parent,
                    const TemplateRef& blueprint, TemplateRef InventoryItem::*overridePanel,
                    Ref<SceneObject>& spawned, Ref<Inventory_UIItem>& uiItem);
    Routine refreshDisplaysNextFrame();
    // The stored text of the entry at that position, after the entry changed.
    void storeEntry(std::size_t index);

    bool loaded = false;
    // The stored text, one piece per entry of inventory.items.
    std::shared_ptr<StoredText> stored_;
    // The position of the first entry of each definition's key, for the entries count it was
    // built for: entries changed from outside the inventory's operations show by their count.
    static constexpr std::size_t kNotIndexed = static_cast<std::size_t>(-1);
    mutable std::unordered_map<std::string, std::size_t> heldByKey_;
    mutable std::size_t heldIndexedCount_ = kNotIndexed;
    // Items whose new-item panel could not be created: a scene without the panel would
    // otherwise say so at every gain of the item.
    std::vector<std::string> panelFailuresReported_;
};

}  // namespace corvel
