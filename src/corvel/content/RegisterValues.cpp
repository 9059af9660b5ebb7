#include "corvel/content/TypeBuilder.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueDefinitions.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

void registerValuesTypes(Registry& registry) {
    addType<valueDefinitions>(registry, "valueDefinitions");
    addType<ValueScript>(registry, "ValueScript");
    addType<valueManager>(registry, "valueManager");
}

}  // namespace corvel
