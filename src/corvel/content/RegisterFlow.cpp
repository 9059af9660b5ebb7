#include "corvel/content/TypeBuilder.hpp"

namespace corvel {

void registerFlowTypes(Registry& registry) {
    (void)registry;
}

}  // namespace corvel
