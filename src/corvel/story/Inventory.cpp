/*
 * Holds the items as entries of key, definition and amount, and keeps a stored text beside them
 * with one JSON piece per entry in the same order. awake builds the catalog before it loads, since
 * load finds each definition there by key. Changes of an amount run through AddItemAmount, which
 * edits the entry and its piece, fires the hooks, starts the panel for a gain, drops an entry at
 * zero or below and saves. Lookups use an index over the entries that is rebuilt on demand. On
 * destruction the entries are kept, with their text, for a later inventory on the same thread.
 */
#include "corvel/story/Inventory.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/EnumName.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/JsonText.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/Inventory_UIItem.hpp"
#include "corvel/story/RecordHandOver.hpp"
#include "corvel/story/StoredText.hpp"

namespace corvel {

thread_local Inventory* Inventory::instance = nullptr;

namespace {

// Held amounts stay 32-bit: a sum beyond the range stops at its end.
std::int32_t saturatingSum(std::int32_t a, std::int32_t b) {
    // Added in 64 bits, where two 32-bit values cannot overflow: 2147483647 + 1 gives 2147483648
    // and is clamped back to 2147483647.
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        sum, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int32_t saturatingDifference(std::int32_t a, std::int32_t b) {
    // Widened before subtracting for the same reason: -2147483648 - 1 stays at -2147483648.
    const std::int64_t difference = static_cast<std::int64_t>(a) - b;
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(difference, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
}

// True means there is no item, so callers can return on it directly.
bool warnWithoutItem(const InventoryItem* item) {
    if (item) return false;
    logWarning("Corvel warning (Inventory): an item change names no item; nothing changes.");
    return true;
}

// What the record writer gives for one entry of C_Inventory.
std::string entryText(const Inventory::C_ItemAmount& entry) {
    std::string out = "{\"itemKey\":";
    appendJsonString(out, entry.itemKey);
    out += ",\"item\":";
    // The definition can be unset for an item the catalog does not know. The key is written from
    // the entry itself, so it survives such a round trip.
    const InventoryItem* item = entry.item.get();
    appendJsonName(out, item ? &item->name : nullptr);
    out += ",\"amount\":";
    appendJsonInt(out, entry.amount);
    out += ",\"loadedFromCatalog\":";
    appendJsonBool(out, entry.loadedFromCatalog);
    out += '}';
    return out;
}

// The stored inventory around its entries.
constexpr const char* kHead = "{\"items\":[";
// Without entries, head and tail alone still form a complete record, {"items":[]}.
constexpr const char* kTail = "]}";

// Lives outside any inventory, so the entries can outlast the one that held them.
thread_local RecordHandOver<std::vector<Inventory::C_ItemAmount>> handedOver;

// Keeps the held entries as the text would read, with the text a save would write now.
void handOver(const std::vector<Inventory::C_ItemAmount>& items) {
    std::vector<Inventory::C_ItemAmount> read;
    read.reserve(items.size());
    std::string text = kHead;
    for (const Inventory::C_ItemAmount& entry : items) {
        // A single key that fails the check ends the hand-over, and nothing of this inventory is
        // kept.
        if (!jsonStringKeepsText(entry.itemKey)) return;
        // read grows only after the text does, so it is empty just for the first entry, which
        // takes no comma in front.
        if (!read.empty()) text += ',';
        text += entryText(entry);
        // The text names the item, which a read leaves unset: load finds it by key.
        read.push_back({entry.itemKey, nullptr, entry.amount, entry.loadedFromCatalog});
    }
    text += kTail;
    handedOver.keep(std::move(text), std::move(read));
}

// Reads the root without a check, so the reference must be set; spawnPanel returns earlier when it
// is not.
std::string missingDisplay(const TemplateRef& blueprint) {
    return "The 'Inventory_UIItem' script is missing at the spawned blueprint '" +
           blueprint.root->name + "'. The panel can't be shown.";
}

}  // namespace

void Inventory::awake() {
    instance = this;
    loadCatalog();
    load();
    startRoutine(refreshDisplaysNextFrame());
}

// The instance is given up only if it is still this one, as another inventory may have replaced it
// in its awake.
void Inventory::onDestroy() {
    if (instance == this) instance = nullptr;
    // The inventory of the next scene reads the same text at its awake.
    if (loaded) handOver(inventory.items);
}

Routine Inventory::refreshDisplaysNextFrame() {
    co_await nextFrame();
    // Displays created in the same frame as the inventory refresh; user hooks stay quiet.
    inventoryChanged(false);
}

void Inventory::mDebug(const std::string& txt) const {
    if (verboseDebug) logInfo(txt);
}

// Entries without a definition are left out of the map, which is why lookups treat them as not
// held.
void Inventory::indexHeldEntries() const {
    heldByKey_.clear();
    for (std::size_t i = 0; i < inventory.items.size(); ++i)
        if (const InventoryItem* item = inventory.items[i].item.get())
            heldByKey_.emplace(item->name, i);  // the first entry of a key wins
    // Counts all entries, including those left out, because heldIndex compares it with the length
    // of the list and not with the size of the map.
    heldIndexedCount_ = inventory.items.size();
}

// Gives the position of the entry for a key, or nothing. The index is rebuilt only when the number
// of entries differs, so operations that remove or replace entries must call forgetHeldIndex: one
// removal and one addition would leave the count the same.
std::optional<std::size_t> Inventory::heldIndex(const std::string& key) const {
    // Held kinds can be many and every change and item condition looks one up.
    if (heldIndexedCount_ != inventory.items.size()) indexHeldEntries();
    const auto it = heldByKey_.find(key);
    if (it == heldByKey_.end()) return std::nullopt;
    // A definition gone since indexing no longer holds its entry.
    const InventoryItem* item = inventory.items[it->second].item.get();
    if (item && item->name == key) return it->second;
    return std::nullopt;
}

// The pointer leads into the items vector and must not be kept across a change that adds or
// removes entries.
const Inventory::C_ItemAmount* Inventory::GetItemByKey(const std::string& key) const {
    const std::optional<std::size_t> index = heldIndex(key);
    return index ? &inventory.items[*index] : nullptr;
}

// Zero stands both for an item that is not held and for one whose definition is unset.
int Inventory::GetItemCount(const std::string& key) const {
    const C_ItemAmount* entry = GetItemByKey(key);
    return entry ? entry->amount : 0;
}

int Inventory::GetItemCount(const InventoryItem* item) const {
    return item ? GetItemCount(item->name) : 0;
}

// Searches in catalog order, so the first of several definitions with the same name is taken. Null
// when none matches.
InventoryItem* Inventory::GetItemFromCatalogByKey(const std::string& key) const {
    for (const Ref<InventoryItem>& ref : catalog)
        if (InventoryItem* item = ref.get(); item && item->name == key) return item;
    mDebug("The item with the key '" + key + "' could not be found within the item catalog.");
    return nullptr;
}

// Adds a positive amount or takes away a negative one. Zero leaves a held amount as it is unless
// it exceeds the cap, yet still fires the change hooks and saves. An item that is not held gets a
// new entry first; if its amount is zero or below, the check near the end removes it again.
void Inventory::AddItemAmount(InventoryItem* item, int amount) {
    if (warnWithoutItem(item)) return;
    // Copied because the key is needed again after the hooks have run.
    const std::string key = item->name;
    if (verboseDebug) mDebug("Add " + std::to_string(amount) + "x '" + key + "'.");

    InventoryItem* definition = item;
    if (const std::optional<std::size_t> index = heldIndex(key)) {
        C_ItemAmount& entry = inventory.items[*index];
        // The held entry may point to another definition object of the same name; that one
        // supplies the cap and the panel's item.
        definition = entry.item.get();
        // With 8 held, a cap of 10 and 5 added, the sum 13 is cut to 10 and the itemsOverMax
        // events fire. The increased events follow further down, and the panel shows 5.
        entry.amount = saturatingSum(entry.amount, amount);
        // Only an entry that is already held is capped.
        if (entry.amount > definition->maxItems) {
            entry.amount = definition->maxItems;
            GenerateItemEvent(item, E_ItemEventType::itemsOverMax);
            GenerateCategoryEvent(item->category, E_ItemEventType::itemsOverMax);
        }
        storeEntry(*index);
        // Goes by the requested change. The events also fire when the amount falls to zero or
        // below, while the entry is still in the list.
        if (amount < 0) {
            GenerateItemEvent(item, E_ItemEventType::decreased);
            GenerateCategoryEvent(item->category, E_ItemEventType::decreased);
        }
    } else {
        inventory.items.push_back({key, item, amount, true});
        // Extends the index in place only if it covered every entry before the push; otherwise the
        // next lookup rebuilds it.
        if (heldIndexedCount_ == inventory.items.size() - 1) {
            // Overwrites on purpose: the key may still lead to an entry whose definition is gone,
            // which heldIndex has just rejected.
            heldByKey_.insert_or_assign(key, inventory.items.size() - 1);
            ++heldIndexedCount_;
        }
        storeEntry(inventory.items.size() - 1);
    }

    if (amount >= 1) {
        GenerateItemEvent(item, E_ItemEventType::increased);
        GenerateCategoryEvent(item->category, E_ItemEventType::increased);
        // The panel shows the amount asked for, not what the cap let through.
        C_ItemAmount gain;
        gain.item = definition;
        gain.amount = amount;
        itemUpdateView.newItems.push_back(std::move(gain));
        // Every gain starts a routine of its own, and lockedForShowing makes them take turns.
        startRoutine(ShowNewItems());
    }

    // Looked up again: a hook fired above may have changed the entries.
    if (const C_ItemAmount* entry = GetItemByKey(key); entry && entry->amount <= 0) RemoveItem(key);

    // Comes after the capping and the removal, so listeners see the final entries.
    inventoryChanged(true);
    save();
}

// Turns the wanted amount into a change: with 8 held and 5 wanted it adds -3, so the decreased
// events fire. A wanted amount of zero or below ends in the removal of the entry.
void Inventory::SetItemAmount(InventoryItem* item, int amount) {
    if (warnWithoutItem(item)) return;
    mDebug("Set " + std::to_string(amount) + "x '" + item->name + "'.");
    AddItemAmount(item, saturatingDifference(amount, GetItemCount(item)));
}

// The decrease runs completely first, with its hooks and its save. The consumed events follow,
// then the detail panel closes, and AfterAnyItemConsume comes last. Whether the item is held is
// not checked here.
void Inventory::ConsumeItem(InventoryItem* item) {
    if (warnWithoutItem(item)) return;
    mDebug("Conusme item '" + item->itemName + "'");
    AddItemAmount(item, -1);
    GenerateItemEvent(item, E_ItemEventType::consumed);
    GenerateCategoryEvent(item->category, E_ItemEventType::consumed);
    TryToCloseItemDetailPanel(item);
    AfterAnyItemConsume.Invoke();
}

// Compares the entry's own key, so an entry without a definition can be removed too. It neither
// notifies nor saves; AddItemAmount does both afterwards.
void Inventory::RemoveItem(const std::string& key) {
    for (auto it = inventory.items.begin(); it != inventory.items.end(); ++it) {
        if (verboseDebug) mDebug("Try to removoe '" + key + "' from iventory.");
        if (it->itemKey == key) {
            const auto index = static_cast<std::size_t>(it - inventory.items.begin());
            inventory.items.erase(it);
            // Every entry behind the erased one moves down by one, so the indexed positions no
            // longer hold.
            forgetHeldIndex();
            // The piece at the same position has to go as well. If another one were dropped, the
            // counts would still match and save would not notice the mix-up.
            if (loaded && index < stored_->entries.size())
                stored_->entries.erase(stored_->entries.begin() +
                                       static_cast<std::ptrdiff_t>(index));
            return;
        }
    }
}

// Fires the general change hooks but no item or category events.
void Inventory::DeleteInventory() {
    inventory = C_Inventory();
    forgetHeldIndex();
    if (loaded) stored_->entries.clear();
    inventoryChanged(true);
    save();
}

// Runs the hooks that match both item and event type. Items are matched by name, so two definition
// objects with the same name count as one item.
void Inventory::GenerateItemEvent(const InventoryItem* item, E_ItemEventType requestedEventType) {
    if (!item) return;
    int count = 0;
    // By index: a hook may add events of its own.
    for (std::size_t i = 0; i < ItemEvents.size(); ++i) {
        const C_ItemEvent& event = ItemEvents[i];
        const InventoryItem* target = event.item.get();
        if (!target || target->name != item->name || event.eventType != requestedEventType)
            continue;
        // The hook itself, not a copy, so a hook that fires itself again is recognised.
        event.OnEvent.Invoke();
        ++count;
    }
    // Exactly one matching hook is taken as normal; none or several are only noted in verbose
    // mode.
    if (count != 1 && verboseDebug)
        mDebug("There is a possibility for missing/duplicate events for the event '" +
               memberName(requestedEventType) + "' of item '" + item->name + "': There were " +
               std::to_string(count) + " events excuted.");
}

void Inventory::GenerateCategoryEvent(ItemDefinitions::E_ItemCategory category,
                                      E_ItemEventType requestedEventType) {
    int count = 0;
    for (std::size_t i = 0; i < CategoryEvents.size(); ++i) {
        const C_CategoryEvent& event = CategoryEvents[i];
        if (event.category != category || event.eventType != requestedEventType) continue;
        // The hook itself, not a copy, so a hook that fires itself again is recognised.
        event.OnEvent.Invoke();
        ++count;
    }
    if (count != 1 && verboseDebug)
        mDebug("There is a possibility for missing/duplicate events for the event '" +
               memberName(requestedEventType) + "' of category '" + memberName(category) +
               "': There were " + std::to_string(count) + " events excuted.");
}

// The action runs even when the user hooks are held back, so displays can refresh on their own.
void Inventory::inventoryChanged(bool fireUserEvents) {
    OnInventoryChangeAction.call();
    if (fireUserEvents) OnInventoryChange.Invoke();
}

// Rewrites the piece of one entry, which saves encoding the whole inventory after each change.
// With three pieces, index 3 appends one and fills it, while index 4 changes nothing and is left
// to the rebuild in save.
void Inventory::storeEntry(std::size_t index) {
    // Before the load there is no stored text; save refuses then too.
    if (!loaded) return;
    StoredText::Entries& pieces = stored_->entries;
    // Only an append can leave the pieces one short; anything else is caught up in save.
    if (index == pieces.size()) pieces.emplace_back();
    if (index < pieces.size()) pieces[index] = entryText(inventory.items[index]);
}

void Inventory::save() {
    if (!loaded) {
        logError("Inventor can not be altered bevore it is loaded. Your change is lost.");
        return;
    }
    // Entries changed from outside the inventory's own operations show as a different count.
    StoredText::Entries& pieces = stored_->entries;
    // Only the counts are compared. An amount changed from outside without storeEntry keeps its
    // old text, because the number of entries stays the same.
    if (pieces.size() != inventory.items.size()) {
        pieces.clear();
        for (const C_ItemAmount& entry : inventory.items) pieces.push_back(entryText(entry));
    }
    stored_->queue();
}

void Inventory::loadCatalog() {
    // Emptied first so that a repeated call does not list the definitions twice.
    catalog.clear();
    for (InventoryItem* item : world().resources().assetsOf<InventoryItem>("InventoryItem"))
        catalog.emplace_back(item);
}

void Inventory::load() {
    const std::string text = SecureKeystash::GetString(jsonKey);
    // Entries handed over by an earlier inventory spare the parsing. Otherwise the text is parsed,
    // and an empty text leaves the inventory as it is.
    if (std::optional<std::vector<C_ItemAmount>> kept = handedOver.take(text))
        inventory.items = std::move(*kept);
    else if (!text.empty() && !fromJsonText(text, inventory))
        logWarning(
            "Corvel warning (Inventory): the stored inventory is not JSON; the held items are "
            "not read.");
    // Both sources need this pass: handed-over entries come without definitions, and parsed ones
    // are tied to this inventory's own catalog.
    for (C_ItemAmount& entry : inventory.items) {
        if (InventoryItem* item = GetItemFromCatalogByKey(entry.itemKey)) {
            entry.item = item;
            entry.loadedFromCatalog = true;
        } else {
            // Kept and written back as it is, but neither found nor counted.
            entry.item = nullptr;
            entry.loadedFromCatalog = false;
        }
    }
    // The entries are new even if their number happens to equal the indexed count.
    forgetHeldIndex();
    // A text of its own: a copied inventory must not edit its original's.
    stored_ = StoredText::scrambled(jsonKey);
    stored_->head = kHead;
    stored_->tail = kTail;
    // Sets up the matching order of pieces and entries that storeEntry and RemoveItem rely on.
    for (const C_ItemAmount& entry : inventory.items) stored_->entries.push_back(entryText(entry));
    // Set last, since storeEntry, RemoveItem and save use stored_ once this is true.
    loaded = true;
}

std::vector<std::string> Inventory::getTranslatableTerms() {
    std::vector<std::string> terms;
    terms.reserve(catalog.size() * 3);
    for (const Ref<InventoryItem>& ref : catalog) {
        const InventoryItem* item = ref.get();
        if (!item) continue;
        terms.push_back(item->itemName);
        terms.push_back(item->description);
        terms.push_back(item->consumeText);
    }
    return terms;
}

// Shared by the detail panel and the new-item panel. overridePanel points to the member of
// InventoryItem that holds the item's own blueprint for that panel. Without a parent or a
// blueprint it returns early and leaves spawned and uiItem untouched, so callers clear old
// references themselves.
void Inventory::spawnPanel(const C_ItemAmount& ia, const Ref<SceneObject>& parent,
                           const TemplateRef& blueprint, TemplateRef InventoryItem::*overridePanel,
                           Ref<SceneObject>& spawned, Ref<Inventory_UIItem>& uiItem) {
    SceneObject* under = parent.get();
    if (!under) return;
    const InventoryItem* item = ia.item.get();
    // The item's own blueprint wins if it is set; an entry without a definition falls back to the
    // general one.
    const TemplateRef chosen = item && item->*overridePanel ? item->*overridePanel : blueprint;
    if (!chosen) return;
    SceneObject& copy = world().instantiate(*chosen.root, under);
    spawned = &copy;
    uiItem = copy.GetComponent<Inventory_UIItem>();
    if (!uiItem) logWarning(missingDisplay(chosen));
}

void Inventory::SelectItem(const C_ItemAmount& ia) {
    C_ItemDetail& view = itemDetailView;
    view.selectedElement = ia;
    if (view.ActivatePanelOnSelection) {
        // The old panel goes before the new one is made, and its references are cleared in case no
        // new panel can be created.
        if (SceneObject* live = view.spawnedDetailViewPanel.get()) {
            world().destroy(*live);
            view.spawnedDetailViewPanel = nullptr;
            view.uiItem = nullptr;
        }
        CreateNewDetailViewPanel(ia);
    }
    // Also reached with ActivatePanelOnSelection off, where a display that is already set is
    // updated in place.
    if (Inventory_UIItem* display = view.uiItem.get()) display->SetItem(ia);
}

void Inventory::CreateNewDetailViewPanel(const C_ItemAmount& itemAmount) {
    C_ItemDetail& view = itemDetailView;
    spawnPanel(itemAmount, view.detailViewPanel_Parent, view.detailViewPanel_Blueprint,
               &InventoryItem::detailItemOverridePanel, view.spawnedDetailViewPanel, view.uiItem);
}

// The item passed in is ignored: once something has been selected, consuming any item closes the
// panel if DeactivatePanelOnConsume is on.
void Inventory::TryToCloseItemDetailPanel(const InventoryItem*) {
    C_ItemDetail& view = itemDetailView;
    if (!view.DeactivatePanelOnConsume || !view.selectedElement) return;
    if (SceneObject* live = view.spawnedDetailViewPanel.get()) {
        world().destroy(*live);
        view.spawnedDetailViewPanel = nullptr;
        view.uiItem = nullptr;
    }
}

void Inventory::CreateNewUpdateViewPanel(const C_ItemAmount& itemAmount) {
    C_ItemUpdateInformation& view = itemUpdateView;
    spawnPanel(itemAmount, view.newitempanel_Parent, view.newItemPanel_Blueprint,
               &InventoryItem::newItemOverridePanel, view.spawnedNewItemPanel, view.uiItem);
}

// Shows gains one after another. Routines started meanwhile wait a frame at a time until the lock
// is free.
Routine Inventory::ShowNewItems() {
    C_ItemUpdateInformation& view = itemUpdateView;
    while (view.lockedForShowing) co_await nextFrame();
    view.lockedForShowing = true;
    // Takes over all waiting gains at once, so those arriving during the display collect in an
    // empty list for a later routine. A routine whose gain was already taken finds nothing to show
    // and only passes the lock on.
    const std::vector<C_ItemAmount> batch = std::exchange(view.newItems, {});
    for (const C_ItemAmount& entry : batch) {
        CreateNewUpdateViewPanel(entry);
        if (Inventory_UIItem* display = view.uiItem.get()) {
            display->SetItem(entry);
            co_await waitSeconds(view.panelActiveTime);
            if (SceneObject* live = view.spawnedNewItemPanel.get()) world().destroy(*live);
            // Cleared because spawnPanel may return without setting them, and the next round tells
            // by uiItem whether its panel was created.
            view.spawnedNewItemPanel = nullptr;
            view.uiItem = nullptr;
            co_await nextFrame();
        } else {
            const InventoryItem* item = entry.item.get();
            const std::string name = item ? item->itemName : std::string();
            // Remembers the names already reported, so an item gained many times logs its missing
            // panel once.
            std::vector<std::string>& reported = panelFailuresReported_;
            if (std::find(reported.begin(), reported.end(), name) == reported.end()) {
                reported.push_back(name);
                logWarning("The 'New Item Panel' for the inventory item '" + name +
                           "' could not be created.");
            }
        }
    }
    co_await nextFrame();
    view.lockedForShowing = false;
}

}  // namespace corvel
