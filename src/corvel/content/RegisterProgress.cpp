#include "corvel/content/TypeBuilder.hpp"
#include "corvel/progress/CorvelLevelUp.hpp"

namespace corvel {

void registerProgressTypes(Registry& registry) {
    addType<CorvelLevelUp>(registry, "CorvelLevelUp");
    addType<LevelUpDisplay>(registry, "LevelUpDisplay");
}

}  // namespace corvel
