#include "corvel/content/TypeBuilder.hpp"
#include "corvel/flow/GameStateManager.hpp"

namespace corvel {

void registerFlowTypes(Registry& registry) {
    addType<GameStateManager>(registry, "GameStateManager");
}

}  // namespace corvel
