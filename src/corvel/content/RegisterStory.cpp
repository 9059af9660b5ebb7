#include "corvel/content/TypeBuilder.hpp"

namespace corvel {

void registerStoryTypes(Registry& registry) {
    (void)registry;
}

}  // namespace corvel
