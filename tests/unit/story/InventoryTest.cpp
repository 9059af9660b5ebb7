// The inventory: capping and its events, removal at zero, the consume order, persistence with
// entries that left the catalog, the refusal to save before loading, the new-item queue, the
// detail panel, item changes from hooks and cards, and item conditions.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ValueTestSupport.hpp"
#include "corvel/cards/EventScript.hpp"
#include "corvel/content/Registry.hpp"
#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/Inventory.hpp"
#include "corvel/story/Inventory_ChangeItem.hpp"
#include "corvel/story/Inventory_UIItem.hpp"
#include "corvel/text/TranslationManager.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {
namespace {

using Lines = std::vector<std::string>;
using Event = Inventory::E_ItemEventType;
using Category = ItemDefinitions::E_ItemCategory;
using Modifier = Inventory_ChangeItem::itemModifier;
using Modification = Inventory_ChangeItem::E_ItemModificationType;

// Compared letter for letter with the logged error lines, so the spelling here has to stay exactly
// as the inventory writes it.
const char* const kNotLoaded =
    "Inventor can not be altered bevore it is loaded. Your change is lost.";

// The item definitions of the game folder, as the resource store holds them.
void addItem(World& world, const std::string& key, int maxItems, Category category) {
    // The same registered type serves twice: it creates the object here and is handed to addAsset
    // below, which files the item under the type that item() later searches by name.
    const ObjectType* type = builtinRegistry().find("InventoryItem");
    // A fatal assertion in a helper returns from the helper alone; the calling test goes on, so a
    // failure here shows up again wherever the missing item is used.
    ASSERT_NE(type, nullptr);
    // Ownership passes from the pointer that create returned to this one, now typed as Asset. The
    // item pointer below is a second, borrowed view of the same object.
    std::unique_ptr<Asset> asset(dynamic_cast<Asset*>(type->create().release()));
    auto* item = dynamic_cast<InventoryItem*>(asset.get());
    ASSERT_NE(item, nullptr);
    asset->name = key;
    // The texts are derived from the key, so "Sword" becomes "Sword name", "Sword text" and "Use
    // Sword". The translation terms and the panel warnings are checked against exactly these
    // forms.
    item->itemName = key + " name";
    item->description = key + " text";
    item->consumeText = "Use " + key;
    item->maxItems = maxItems;
    item->category = category;
    // This has to come last: after the move the asset pointer is empty and the world's resources
    // own the item.
    world.resources().addAsset(std::move(asset), *type);
}

// The two items differ in category and in maximum, so a category hook that fires for the wrong
// item is noticed, and a Potion reaches its limit of 5 long before a Sword reaches 99.
void addGameItems(World& world) {
    addItem(world, "Sword", 99, Category::non_consumable);
    addItem(world, "Potion", 5, Category::consumable);
}

// Returns a pointer borrowed from the world's resources, or null when what was found is not an
// InventoryItem.
InventoryItem* item(World& world, const std::string& key) {
    return dynamic_cast<InventoryItem*>(world.resources().findAsset("InventoryItem", key));
}

// Reads the saved JSON through the static key store instead of through an Inventory object, so a
// test sees what was really written and not what is merely held in memory.
std::string storedInventory() {
    return SecureKeystash::GetString(Inventory::jsonKey);
}

// One running game with an inventory whose every item and category hook notes what fired.
class Game {
public:
    // Without an argument a game starts with nothing saved. Tests that imitate a restart pass one
    // shared store to several games in turn.
    explicit Game(std::shared_ptr<PrefsStore> store = {})
        : world(WorldOptions{std::move(store), 0, {}}) {
        // The sink keeps a pointer to this Game, as the hooks in createInventory do, so a Game has
        // to stay at one address while its world is running.
        world.log().addSink([this](const LogLine& line) { log.push_back(line); });
        world.createObject("Translation").AddComponent<TranslationManager>();
        // The items go in before any inventory exists, because stored keys are matched with the
        // catalog at the moment the inventory loads.
        addGameItems(world);
        sword = item(world, "Sword");
        potion = item(world, "Potion");
    }

    // Builds the object outside the world, attaches the hooks and only then lets the world adopt
    // it, so the hooks are already in place when the inventory is created and loads. With active
    // set to false the object is adopted all the same, but the inventory stays unloaded.
    Inventory& createInventory(bool active = true) {
        auto object = std::make_unique<SceneObject>("Inventory");
        object->SetActive(active);
        auto& inv = object->AddComponent<Inventory>();
        // Four event types, each with two items and two categories, give eight item hooks and
        // eight category hooks. Each notes its own name and type, so the journal shows which hooks
        // fired and in what order.
        for (Event type :
             {Event::consumed, Event::increased, Event::decreased, Event::itemsOverMax}) {
            for (InventoryItem* i : {sword, potion}) {
                Inventory::C_ItemEvent e;
                e.eventType = type;
                e.item = i;
                // The item pointer and the type are captured by value because the loop variables
                // are gone when the hook fires; the reference to this Game stays valid for the
                // whole test.
                e.OnEvent.AddListener([this, i, type] { note(i->name + " " + eventName(type)); });
                inv.ItemEvents.push_back(std::move(e));
            }
            for (Category c : {Category::consumable, Category::non_consumable}) {
                Inventory::C_CategoryEvent e;
                e.eventType = type;
                e.category = c;
                e.OnEvent.AddListener([this, c, type] {
                    note(std::string(c == Category::consumable ? "consumable" : "non_consumable") +
                         " " + eventName(type));
                });
                inv.CategoryEvents.push_back(std::move(e));
            }
        }
        // These two hooks carry no item or type. Their lines in the journal mark where the general
        // change notice and the end of a consumption fall among the item events.
        inv.OnInventoryChange.AddListener([this] { note("changed"); });
        inv.AfterAnyItemConsume.AddListener([this] { note("after consume"); });
        // The world takes ownership of the object, but the component stays where it was allocated,
        // so the reference returned below is still good.
        world.adopt(std::move(object));
        return inv;
    }

    // The switch has no default branch, so a compiler can warn when an event type is added without
    // a name here. The final return covers values outside the enumeration.
    static std::string eventName(Event type) {
        switch (type) {
            case Event::consumed:
                return "consumed";
            case Event::increased:
                return "increased";
            case Event::decreased:
                return "decreased";
            case Event::itemsOverMax:
                return "itemsOverMax";
        }
        return "?";
    }

    void note(std::string line) { journal.push_back(std::move(line)); }
    // Hands out the lines noted so far and leaves the journal empty, so the next check sees just
    // the events that came after this call.
    Lines takeJournal() { return std::exchange(journal, {}); }
    // Filters by level but empties the whole log. Lines of other levels are dropped as well, so
    // what one call does not ask for cannot be asked for afterwards.
    Lines takeLines(LogLevel level) {
        Lines out = testsupport::linesAt(log, level);
        log.clear();
        return out;
    }

    World world;
    std::vector<LogLine> log;
    Lines journal;
    InventoryItem* sword = nullptr;
    InventoryItem* potion = nullptr;
};

TEST(Inventory, AdditionsCapHeldItemsRemoveEmptyOnesAndFireTheirEvents) {
    struct Case {
        const char* what;
        std::vector<int> additions;  // of swords, in order
        int held;
        bool entryKept;
        Lines lastEvents;  // of the last addition
    };
    // Item hook, category hook, then the general notice: this order holds for gains and losses
    // alike, and the lists are compared in order.
    const Lines gain = {"Sword increased", "non_consumable increased", "changed"};
    const Lines loss = {"Sword decreased", "non_consumable decreased", "changed"};
    // Worked through: 150 as a first addition is stored as it is, but adding 1 makes 151, which is
    // over 99, so 99 is kept and the over-maximum events come before the increase. With 150 and -1
    // the sum is 149, again cut to 99, though the change counts as a decrease. Two additions of
    // 2000000000 would pass the largest 32-bit value, 2147483647; the sum stops there and is then
    // capped, where a wrapped sum would be negative and remove the entry.
    const Case cases[] = {
        {"a new item is not capped", {150}, 150, true, gain},
        {"a held one is",
         {150, 1},
         99,
         true,
         {"Sword itemsOverMax", "non_consumable itemsOverMax", "Sword increased",
          "non_consumable increased", "changed"}},
        {"reaching the maximum is no excess", {98, 1}, 99, true, gain},
        {"a loss from above the maximum is capped too",
         {150, -1},
         99,
         true,
         {"Sword itemsOverMax", "non_consumable itemsOverMax", "Sword decreased",
          "non_consumable decreased", "changed"}},
        {"a loss below zero removes the entry", {2, -3}, 0, false, loss},
        {"a loss to exactly zero too", {2, -2}, 0, false, loss},
        {"adding nothing fires no item event", {4, 0}, 4, true, {"changed"}},
        {"a first loss makes and removes an entry silently", {-3}, 0, false, {"changed"}},
        {"a first zero is removed at once", {0}, 0, false, {"changed"}},
        {"sums stop at the 32-bit end",
         {2000000000, 2000000000},
         99,
         true,
         {"Sword itemsOverMax", "non_consumable itemsOverMax", "Sword increased",
          "non_consumable increased", "changed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own game, so neither the amounts nor the saved text of one case reach
        // the next.
        Game game;
        Inventory& inv = game.createInventory();
        for (int amount : c.additions) {
            // Emptied before every addition, not once before the loop, so that after the loop the
            // journal holds the events of the last addition alone.
            game.takeJournal();
            inv.AddItemAmount(game.sword, amount);
        }
        EXPECT_EQ(game.takeJournal(), c.lastEvents);
        EXPECT_EQ(inv.GetItemCount(game.sword), c.held);
        EXPECT_EQ(inv.GetItemCount("Sword"), c.held);
        EXPECT_EQ(inv.inventory.items.size(), c.entryKept ? 1u : 0u);
        // The saved text is compared as a whole, field order included, and is read after the last
        // addition without any explicit save: each change writes the inventory itself.
        const std::string stored =
            c.entryKept ? R"({"items":[{"itemKey":"Sword","item":"Sword","amount":)" +
                              std::to_string(c.held) + R"(,"loadedFromCatalog":true}]})"
                        : R"({"items":[]})";
        EXPECT_EQ(storedInventory(), stored);
        EXPECT_TRUE(game.takeLines(LogLevel::Error).empty());
    }
}

// A gain queues a panel with the amount asked for, even when the cap let less through.
TEST(Inventory, GainsQueueTheRequestedAmountBehindTheBatchOnShow) {
    Game game;
    Inventory& inv = game.createInventory();
    inv.AddItemAmount(game.sword, 150);
    // The first gain's routine took its batch at once and holds the lock for a frame.
    EXPECT_TRUE(inv.itemUpdateView.newItems.empty());
    EXPECT_TRUE(inv.itemUpdateView.lockedForShowing);
    // The sword goes from 150 to 151 and is cut to 99, so the held amount falls by 51, yet the
    // queued entry below carries the 1 that was asked for.
    inv.AddItemAmount(game.sword, 1);
    // Setting 3 where nothing is held counts as a gain of 3 and is queued like an addition.
    inv.SetItemAmount(game.potion, 3);
    // Both gains wait here because the first batch still holds the lock; once it is released, they
    // are taken together.
    ASSERT_EQ(inv.itemUpdateView.newItems.size(), 2u);
    const Inventory::C_ItemAmount& capped = inv.itemUpdateView.newItems[0];
    EXPECT_EQ(capped.item.get(), game.sword);
    EXPECT_EQ(capped.amount, 1);
    // A queued entry refers to its item by pointer and leaves the key empty, unlike the entries of
    // the inventory itself.
    EXPECT_EQ(capped.itemKey, "");
    EXPECT_EQ(inv.itemUpdateView.newItems[1].amount, 3);
    // Without a panel parent each item is reported once, the waiting batch after the first:
    // the sword's second gain has nothing new to say.
    const std::string notShown = "The 'New Item Panel' for the inventory item '";
    // Taking the lines also empties the log, so the check after the frames sees only what the
    // waiting batch reported.
    EXPECT_EQ(game.takeLines(LogLevel::Warning),
              (Lines{notShown + "Sword name' could not be created."}));
    for (int i = 0; i < 3; ++i) game.world.frame(0.02f);
    EXPECT_EQ(game.takeLines(LogLevel::Warning),
              (Lines{notShown + "Potion name' could not be created."}));
    EXPECT_TRUE(inv.itemUpdateView.newItems.empty());
    // The second batch holds the lock for a frame of its own, so one more frame is needed before
    // the queue is idle again.
    game.world.frame(0.02f);
    EXPECT_FALSE(inv.itemUpdateView.lockedForShowing);
}

// SetItemAmount turns the wanted amount into a difference and takes the path of an addition, which
// is why its events are those of a gain, a loss or a change of zero.
TEST(Inventory, SettingAddsTheDifference) {
    struct Case {
        const char* what;
        int before;
        int set;
        Lines events;
    };
    // From 2 to 5 is a gain of 3 that lands exactly on the Potion's maximum, so no over-maximum
    // event is expected. From 3 to 3 the difference is 0 and just the general notice remains.
    const Case cases[] = {
        {"raising", 2, 5, {"Potion increased", "consumable increased", "changed"}},
        {"lowering", 4, 1, {"Potion decreased", "consumable decreased", "changed"}},
        {"the same amount", 3, 3, {"changed"}},
        {"to zero", 3, 0, {"Potion decreased", "consumable decreased", "changed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Game game;
        Inventory& inv = game.createInventory();
        inv.AddItemAmount(game.potion, c.before);
        // Throws away the events of the preparation, which would otherwise stand in front of those
        // being compared.
        game.takeJournal();
        inv.SetItemAmount(game.potion, c.set);
        EXPECT_EQ(game.takeJournal(), c.events);
        EXPECT_EQ(inv.GetItemCount(game.potion), c.set);
    }
}

TEST(Inventory, ConsumingTheLastUnitRemovesItThenFiresTheConsumeEventsAndClosesTheDetailPanel) {
    Game game;
    Inventory& inv = game.createInventory();
    const Registry& registry = builtinRegistry();
    SceneObject& parent = game.world.createObject("Detail");
    // The blueprint lives outside the world as a local object and is referred to by pointer, so it
    // has to exist for as long as the inventory may spawn panels from it.
    SceneObject blueprint("DetailPanel");
    blueprint.addComponent(std::make_unique<Inventory_UIItem>(), registry.find("Inventory_UIItem"));
    inv.itemDetailView.detailViewPanel_Parent = &parent;
    inv.itemDetailView.detailViewPanel_Blueprint = TemplateRef{&blueprint};

    inv.AddItemAmount(game.potion, 1);
    // The lookup gives null for a key that is not held, so it may be dereferenced here only
    // because the potion was added just before.
    inv.SelectItem(*inv.GetItemByKey("Potion"));
    SceneObject* panel = inv.itemDetailView.spawnedDetailViewPanel.get();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->parent(), &parent);
    ASSERT_NE(inv.itemDetailView.uiItem.get(), nullptr);
    // The spawned panel carries the selected entry along with its amount, not just the item.
    EXPECT_EQ(inv.itemDetailView.uiItem->itemAmount.amount, 1);
    game.takeJournal();

    inv.ConsumeItem(game.potion);
    // The removal runs to its end first, with its own events and the change notice, and only then
    // do the consume hooks fire. A consume hook therefore already sees an inventory without the
    // used unit.
    EXPECT_EQ(game.takeJournal(),
              (Lines{"Potion decreased", "consumable decreased", "changed", "Potion consumed",
                     "consumable consumed", "after consume"}));
    EXPECT_EQ(inv.GetItemByKey("Potion"), nullptr);
    EXPECT_TRUE(inv.inventory.items.empty());
    // The panel's removal takes effect during a frame, so the children are counted after one has
    // run.
    game.world.frame(0.02f);
    EXPECT_EQ(parent.children().size(), 0u);
    EXPECT_EQ(storedInventory(), R"({"items":[]})");
}

TEST(Inventory, ConsumingWhatIsNotHeldStillFiresTheConsumeEvents) {
    Game game;
    Inventory& inv = game.createInventory();
    inv.ConsumeItem(game.sword);
    // Taking one unit from nothing is a first loss, which creates and drops an entry without a
    // decrease event. That leaves the change notice, followed by the full set of consume events.
    EXPECT_EQ(game.takeJournal(),
              (Lines{"changed", "Sword consumed", "non_consumable consumed", "after consume"}));
    EXPECT_EQ(inv.GetItemCount(game.sword), 0);
    EXPECT_TRUE(inv.inventory.items.empty());
}

TEST(Inventory, ASelectionWithoutPanelActivationOnlyStoresTheEntry) {
    Game game;
    Inventory& inv = game.createInventory();
    SceneObject& parent = game.world.createObject("Detail");
    SceneObject blueprint("DetailPanel");
    blueprint.addComponent(std::make_unique<Inventory_UIItem>(),
                           builtinRegistry().find("Inventory_UIItem"));
    inv.itemDetailView.detailViewPanel_Parent = &parent;
    inv.itemDetailView.detailViewPanel_Blueprint = TemplateRef{&blueprint};
    // Parent and blueprint are both set, so this switch is the one thing that keeps the panel from
    // being spawned.
    inv.itemDetailView.ActivatePanelOnSelection = false;
    inv.AddItemAmount(game.sword, 2);

    inv.SelectItem(*inv.GetItemByKey("Sword"));
    ASSERT_TRUE(inv.itemDetailView.selectedElement.has_value());
    // The selection keeps the whole entry, amount included, even though no panel shows it.
    EXPECT_EQ(inv.itemDetailView.selectedElement->amount, 2);
    EXPECT_TRUE(parent.children().empty());
    EXPECT_EQ(inv.itemDetailView.spawnedDetailViewPanel.get(), nullptr);
}

// A key that left the catalog (an item removed in an update) must not lose the player's
// items: the entry is neither found nor counted, but it is written back as it was.
TEST(Inventory, StoredEntriesWhoseKeyLeftTheCatalogSurviveLoadAndSave) {
    // The store is held by the test and shared with each game, so the saved text outlives them.
    // The inner blocks destroy one game before the next is built on the same store.
    auto store = std::make_shared<PrefsStore>(makeMemoryBackend());
    {
        Game older(store);
        // Known to this first world alone. Its category is none, for which no hook is registered.
        addItem(older.world, "Lamp", 10, Category::none);
        Inventory& inv = older.createInventory();
        // The lamps are added first and so take position 0, which the checks on the reloaded
        // inventory rely on.
        inv.AddItemAmount(item(older.world, "Lamp"), 4);
        inv.AddItemAmount(older.sword, 2);
    }
    {
        Game newer(store);  // no Lamp any more
        Inventory& inv = newer.createInventory();
        EXPECT_EQ(inv.GetItemCount("Lamp"), 0);
        EXPECT_EQ(inv.GetItemByKey("Lamp"), nullptr);
        EXPECT_EQ(inv.GetItemCount(newer.sword), 2);
        ASSERT_EQ(inv.inventory.items.size(), 2u);
        EXPECT_EQ(inv.inventory.items[0].itemKey, "Lamp");
        EXPECT_FALSE(inv.inventory.items[0].loadedFromCatalog);
        EXPECT_EQ(inv.inventory.items[0].amount, 4);
        // Any change writes the whole inventory. Adding one sword is enough to prove that the
        // lamps are written back with their 4 units, although they have no definition in this
        // world.
        inv.AddItemAmount(newer.sword, 1);
        EXPECT_EQ(
            storedInventory(),
            R"({"items":[{"itemKey":"Lamp","item":null,"amount":4,"loadedFromCatalog":false},)"
            R"({"itemKey":"Sword","item":"Sword","amount":3,"loadedFromCatalog":true}]})");
    }
    // Back in the catalog, the lamps count again.
    Game later(store);
    // Added before the inventory is created, since the load decides which keys are known.
    addItem(later.world, "Lamp", 10, Category::none);
    Inventory& inv = later.createInventory();
    EXPECT_EQ(inv.GetItemCount("Lamp"), 4);
    EXPECT_TRUE(inv.inventory.items[0].loadedFromCatalog);
    EXPECT_EQ(inv.GetItemCount("Sword"), 3);
}

TEST(Inventory, TheStoredTextReadsBackInANewWorldAndDeletingEmptiesIt) {
    auto store = std::make_shared<PrefsStore>(makeMemoryBackend());
    {
        Game first(store);
        Inventory& inv = first.createInventory();
        inv.AddItemAmount(first.potion, 2);
        inv.AddItemAmount(first.sword, 7);
    }
    Game second(store);
    Inventory& inv = second.createInventory();
    ASSERT_EQ(inv.inventory.items.size(), 2u);
    // The loaded entry points to this world's own definition: the key was looked up anew, because
    // the first world and its items are gone.
    EXPECT_EQ(inv.inventory.items[0].item.get(), second.potion);
    EXPECT_EQ(inv.GetItemCount("Potion"), 2);
    EXPECT_EQ(inv.GetItemCount("Sword"), 7);
    // Displays created with the inventory refresh one frame later without the user hook.
    int refreshed = 0;
    // The address of the counter is the listener's key; the same address removes it further down.
    inv.OnInventoryChangeAction.add(&refreshed, [&refreshed] { ++refreshed; });
    second.world.frame(0.02f);
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(second.takeJournal(), Lines{});

    inv.DeleteInventory();
    // Deleting notifies both the internal listeners and the user hook, whereas the refresh after
    // loading reached the listeners alone.
    EXPECT_EQ(refreshed, 2);
    EXPECT_EQ(second.takeJournal(), Lines{"changed"});
    EXPECT_EQ(inv.GetItemCount("Sword"), 0);
    EXPECT_EQ(storedInventory(), R"({"items":[]})");
    inv.OnInventoryChangeAction.remove(&refreshed);
    // A loss on an empty inventory is still a change that is announced, so the counter would move
    // to 3 if the listener were still registered.
    inv.AddItemAmount(second.sword, -1);
    EXPECT_EQ(refreshed, 2);
}

TEST(Inventory, AChangeBeforeLoadingStaysInMemoryAndIsNotWritten) {
    Game game;
    // An inactive object: the inventory was never created, so it has not loaded.
    Inventory& inv = game.createInventory(false);
    EXPECT_FALSE(inv.isLoaded());
    // The error says the change is lost, but what is refused is the writing: the five swords are
    // held in memory and counted.
    inv.AddItemAmount(game.sword, 5);
    EXPECT_EQ(game.takeLines(LogLevel::Error), Lines{kNotLoaded});
    EXPECT_EQ(inv.GetItemCount("Sword"), 5);
    ASSERT_EQ(inv.inventory.items.size(), 1u);
    EXPECT_EQ(inv.inventory.items[0].amount, 5);
    EXPECT_FALSE(SecureKeystash::HasKey(Inventory::jsonKey));
    // Deleting meets the same refusal and likewise leaves no key behind in the store.
    inv.DeleteInventory();
    EXPECT_EQ(game.takeLines(LogLevel::Error), Lines{kNotLoaded});
    EXPECT_FALSE(SecureKeystash::HasKey(Inventory::jsonKey));
}

TEST(Inventory, TermsAreThreePerItemInCatalogOrder) {
    Game game;
    Inventory& inv = game.createInventory();
    // Sword was added to the world first, yet Potion is listed first, so the terms follow the
    // catalog's order and not the order of insertion.
    EXPECT_EQ(inv.getTranslatableTerms(), (Lines{"Potion name", "Potion text", "Use Potion",
                                                 "Sword name", "Sword text", "Use Sword"}));
}

TEST(InventoryChangeItem, ChangesGoToTheInventoryInOrderAndAreSkippedWithoutOne) {
    Game game;
    auto& changer = game.world.createObject("Changes").AddComponent<Inventory_ChangeItem>();
    // The modification type is left at its default, which adds. The amounts to add and to set are
    // separate fields, and the type decides which of them is read.
    Modifier add;
    add.item = game.sword;
    add.itemAmountAdd = 4;
    Modifier set;
    set.modificationType = Modification::set;
    set.item = game.sword;
    set.itemAmountSet = 1;
    Modifier unknown;
    // A value outside the enumeration, as damaged data could hold; it has to be reported by number
    // instead of being taken for an add or a set.
    unknown.modificationType = static_cast<Modification>(7);
    unknown.item = game.sword;
    changer.itemChanges = {add, set, unknown};

    // No inventory exists yet, so the two known changes are each skipped with a warning. The
    // unknown type gets its own message, and nothing is written to the store.
    changer.AddItems();
    const std::string skipped =
        "Corvel warning (Inventory_ChangeItem): there is no Inventory in the scene; the item "
        "change is skipped.";
    const std::string unknownType = "The Item modification type '7' is unknown.";
    EXPECT_EQ(game.takeLines(LogLevel::Warning), (Lines{skipped, skipped, unknownType}));
    EXPECT_TRUE(game.takeLines(LogLevel::Error).empty());
    EXPECT_FALSE(SecureKeystash::HasKey(Inventory::jsonKey));

    Inventory& inv = game.createInventory();
    changer.AddItems();
    // In order, 4 swords are added and the amount is then set to 1, a loss of 3. Run the other way
    // round, the same changes would end at 5.
    EXPECT_EQ(game.takeJournal(),
              (Lines{"Sword increased", "non_consumable increased", "changed", "Sword decreased",
                     "non_consumable decreased", "changed"}));
    EXPECT_EQ(inv.GetItemCount(game.sword), 1);
    // A card's modifier goes the same way.
    Inventory_ChangeItem::executeItemChange(add);
    EXPECT_EQ(inv.GetItemCount(game.sword), 5);
}

TEST(InventoryChangeItem, AModifierWithoutAnItemChangesNothing) {
    Game game;
    Inventory& inv = game.createInventory();
    // A default modifier names no item. It stops before the inventory is touched, so even the
    // general change notice, which an addition of zero does fire, is missing.
    Inventory_ChangeItem::executeItemChange(Modifier{});
    EXPECT_TRUE(inv.inventory.items.empty());
    EXPECT_TRUE(game.takeJournal().empty());
    EXPECT_EQ(game.takeLines(LogLevel::Warning),
              Lines{"Corvel warning (Inventory): an item change names no item; nothing changes."});
}

TEST(InventoryUIItem, SetItemFillsTheSetFieldsAndTheConsumeButtonByConsumeType) {
    Game game;
    SceneObject& row = game.world.createObject("Row");
    auto& display = row.AddComponent<Inventory_UIItem>();
    auto& name = game.world.createObject("Name", &row).AddComponent<Text>();
    auto& amount = game.world.createObject("Amount", &row).AddComponent<Text>();
    auto& button = game.world.createObject("Use", &row).AddComponent<Button>();
    auto& icon = game.world.createObject("Icon", &row).AddComponent<Image>();
    auto& back = game.world.createObject("Back", &row).AddComponent<Image>();
    display.itemText = &name;
    display.amountText = &amount;
    display.consumeButton = &button;
    display.iconGraphics = {&icon};
    display.secondaryGraphics = {&back};
    // The two colours share no channel values except green, so mixing up the icon and the
    // secondary graphics would be caught.
    game.sword->itemColors.iconColor = {1, 0, 0, 1};
    game.sword->itemColors.secondaryColor = {0, 0, 1, 0.5f};

    struct Case {
        const char* what;
        InventoryItem::E_ItemConsumeType type;
        bool before;
        bool after;
    };
    // The button starts in the opposite state each time, so a display that leaves it alone fails.
    // The consume type decides here, not the category: the Sword stays in the non_consumable
    // category for both cases.
    const Case cases[] = {
        {"not consumable", InventoryItem::nonConsumable, true, false},
        {"consumable without conditions", InventoryItem::consumable, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        game.sword->consumeType = c.type;
        button.interactable = c.before;
        Inventory::C_ItemAmount entry;
        entry.itemKey = "Sword";
        entry.item = game.sword;
        entry.amount = 12;
        display.SetItem(entry);
        EXPECT_EQ(button.interactable, c.after);
        EXPECT_TRUE(game.takeLines(LogLevel::Warning).empty());
        EXPECT_EQ(name.text, "Sword name");
        EXPECT_EQ(amount.text, "12");
        EXPECT_EQ(icon.color, (Color{1, 0, 0, 1}));
        EXPECT_EQ(back.color, (Color{0, 0, 1, 0.5f}));
    }
    // An entry without a definition is kept, and what was shown stays.
    Inventory::C_ItemAmount orphan;
    orphan.itemKey = "Lamp";
    orphan.amount = 3;
    // The new entry replaces the old one, but with no definition to read from, the texts are left
    // alone: the amount still says 12 and not 3.
    display.SetItem(orphan);
    EXPECT_EQ(display.itemAmount.itemKey, "Lamp");
    EXPECT_EQ(amount.text, "12");
    // Such a display selects nothing.
    Inventory& inv = game.createInventory();
    // The inventory is created just before this call, so the empty selection comes from the
    // missing definition and not from a missing inventory.
    display.SelectItem();
    EXPECT_FALSE(inv.itemDetailView.selectedElement.has_value());
}

// Item conditions count what the inventory holds; without one nothing is held.
TEST(InventoryConditions, ItemConditionsSeeTheHeldAmount) {
    using Condition = EventScript::condition;
    using Cmp = EventScript::E_ItemCompareType;
    Game game;
    auto& manager = game.world.createObject("Values").AddComponent<valueManager>();
    testsupport::addValueUnder(game.world, game.world.find("Values"), "Money",
                               valueDefinitions::values::money, 10);
    // A frame has to pass so that the value manager and the value under it are set up before
    // conditions are asked for.
    game.world.frame(0.02f);
    auto condition = [&](Cmp cmp, int amount) {
        // The type makes this an item condition, so the outcome depends on the item, the
        // comparison and the amount. The Money value is 10, which none of the expected results
        // reflect.
        Condition c;
        c.type = EventScript::E_ConditionType::items;
        c.value = valueDefinitions::values::money;
        c.item = game.sword;
        c.itemCompareType = cmp;
        c.itemCmpValue = amount;
        return c;
    };
    struct Case {
        const char* what;
        Cmp cmp;
        int amount;
        bool withoutInventory;
        bool holdingThree;
    };
    // Without an inventory the count is 0, so "exactly 0" and "fewer than 1" hold, and with three
    // swords they no longer do. "More than 3" fails at exactly 3, which shows that the comparison
    // is strict.
    const Case cases[] = {
        {"more than 2", Cmp::greaterThan, 2, false, true},
        {"more than 3", Cmp::greaterThan, 3, false, false},
        {"exactly 3", Cmp::equals, 3, false, true},
        {"exactly 0", Cmp::equals, 0, true, false},
        {"fewer than 1", Cmp::lessThan, 1, true, false},
        {"fewer than 4", Cmp::lessThan, 4, true, true},
    };
    // This pass has to run before createInventory, as the same conditions are asked again once
    // three swords are held.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(manager.getConditionMet(condition(c.cmp, c.amount), false), c.withoutInventory);
    }
    Inventory& inv = game.createInventory();
    inv.AddItemAmount(game.sword, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(manager.getConditionMet(condition(c.cmp, c.amount), false), c.holdingThree);
    }
    // A condition that names no item counts as holding none of it, so "exactly 0" is met even
    // while three swords are held.
    Condition noItem = condition(Cmp::equals, 0);
    noItem.item = nullptr;
    EXPECT_TRUE(manager.getConditionMet(noItem, false));
}

}  // namespace
}  // namespace corvel
