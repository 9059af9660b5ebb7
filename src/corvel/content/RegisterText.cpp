#include "corvel/content/TypeBuilder.hpp"

namespace corvel {

void registerTextTypes(Registry& registry) {
    (void)registry;
}

}  // namespace corvel
