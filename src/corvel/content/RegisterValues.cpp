#include "corvel/content/TypeBuilder.hpp"
#include "corvel/values/ValueChangePreview.hpp"
#include "corvel/values/ValueDisplay.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/addValueToValue.hpp"
#include "corvel/values/scoreCalculator.hpp"
#include "corvel/values/scoreCounter.hpp"
#include "corvel/values/valueDefinitions.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

void registerValuesTypes(Registry& registry) {
    addType<valueDefinitions>(registry, "valueDefinitions");
    addType<ValueScript>(registry, "ValueScript");
    addType<ValueChangePreview>(registry, "ValueChangePreview");
    addType<ValueDisplay>(registry, "ValueDisplay");
    addType<valueManager>(registry, "valueManager");
    addType<scoreCounter>(registry, "scoreCounter");
    addType<scoreCalculator>(registry, "scoreCalculator");
    addType<addValueToValue>(registry, "addValueToValue");
}

}  // namespace corvel
