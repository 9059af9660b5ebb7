/*
 * Adds the inventory, timeline, log, quest and dictionary classes to the registry under their C++
 * names. Components and data assets go through the same call; what tells them apart later is the
 * isComponent flag of the ObjectType, which SceneBuilder checks before it attaches anything to an
 * object.
 */
#include "corvel/content/TypeBuilder.hpp"
#include "corvel/story/AddGameLog.hpp"
#include "corvel/story/GameDictionary.hpp"
#include "corvel/story/GameDictionary_InputField.hpp"
#include "corvel/story/GameLogger.hpp"
#include "corvel/story/HistoryEvent.hpp"
#include "corvel/story/Inventory.hpp"
#include "corvel/story/InventoryItem.hpp"
#include "corvel/story/Inventory_ChangeItem.hpp"
#include "corvel/story/Inventory_UIItem.hpp"
#include "corvel/story/Inventory_UIItemList.hpp"
#include "corvel/story/QuestDefinition.hpp"
#include "corvel/story/Quest_UIItem.hpp"
#include "corvel/story/Quest_UIList.hpp"
#include "corvel/story/Quests.hpp"
#include "corvel/story/ShowGameLog.hpp"
#include "corvel/story/Timeline.hpp"
#include "corvel/story/Timeline_UIEventList.hpp"
#include "corvel/story/Timeline_UIItem.hpp"

namespace corvel {

void registerStoryTypes(Registry& registry) {
    // The values, cards and presentation modules include this class's header too, but only to have
    // the definition complete. It is registered here alone, as a second type under the same name
    // would throw.
    addType<InventoryItem>(registry, "InventoryItem");
    addType<Inventory>(registry, "Inventory");
    // The underscores belong to the keys: InventoryChangeItem would not be found.
    addType<Inventory_ChangeItem>(registry, "Inventory_ChangeItem");
    addType<Inventory_UIItem>(registry, "Inventory_UIItem");
    addType<HistoryEvent>(registry, "HistoryEvent");
    addType<Timeline>(registry, "Timeline");
    addType<GameLogger>(registry, "GameLogger");
    addType<AddGameLog>(registry, "AddGameLog");
    addType<ShowGameLog>(registry, "ShowGameLog");
    addType<QuestDefinition>(registry, "QuestDefinition");
    addType<Quests>(registry, "Quests");
    addType<GameDictionary>(registry, "GameDictionary");
    addType<GameDictionary_InputField>(registry, "GameDictionary_InputField");
    addType<Inventory_UIItemList>(registry, "Inventory_UIItemList");
    addType<Quest_UIItem>(registry, "Quest_UIItem");
    addType<Quest_UIList>(registry, "Quest_UIList");
    addType<Timeline_UIItem>(registry, "Timeline_UIItem");
    addType<Timeline_UIEventList>(registry, "Timeline_UIEventList");
}

}  // namespace corvel
