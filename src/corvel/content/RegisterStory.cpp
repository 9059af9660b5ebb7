#include "corvel/content/TypeBuilder.hpp"
#include "corvel/story/GameDictionary.hpp"
#include "corvel/story/GameDictionary_InputField.hpp"
#include "corvel/story/InventoryItem.hpp"

namespace corvel {

void registerStoryTypes(Registry& registry) {
    addType<InventoryItem>(registry, "InventoryItem");
    addType<GameDictionary>(registry, "GameDictionary");
    addType<GameDictionary_InputField>(registry, "GameDictionary_InputField");
}

}  // namespace corvel
