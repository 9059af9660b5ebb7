/*
 * Adds the value classes to the registry under their C++ names, as the second step of
 * builtinRegistry(), right after the platform types. A class left out here still compiles; the gap
 * shows only when content names it and Registry::find returns null.
 */
#include "corvel/content/TypeBuilder.hpp"
// Complete for the item references of the presenters' conditions.
#include "corvel/story/InventoryItem.hpp"
#include "corvel/values/ValueChangePreview.hpp"
#include "corvel/values/ValueDependentGameLogs.hpp"
#include "corvel/values/ValueDisplay.hpp"
#include "corvel/values/ValueMath.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/addValue.hpp"
#include "corvel/values/addValueToValue.hpp"
#include "corvel/values/changeValue.hpp"
#include "corvel/values/scoreCalculator.hpp"
#include "corvel/values/scoreCounter.hpp"
#include "corvel/values/setValue.hpp"
#include "corvel/values/valueDefinitions.hpp"
#include "corvel/values/valueDependentConditionalImages.hpp"
#include "corvel/values/valueDependentEnable.hpp"
#include "corvel/values/valueDependentEvent.hpp"
#include "corvel/values/valueDependentImages.hpp"
#include "corvel/values/valueDependentTexts.hpp"
#include "corvel/values/valueDependentTimer.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

void registerValuesTypes(Registry& registry) {
    // Some of these names begin with a small letter and some with a capital, and the lookup
    // compares them exactly. valueManager and ValueScript are both right as written, while
    // ValueManager finds nothing.
    addType<valueDefinitions>(registry, "valueDefinitions");
    addType<ValueScript>(registry, "ValueScript");
    addType<ValueChangePreview>(registry, "ValueChangePreview");
    addType<ValueDisplay>(registry, "ValueDisplay");
    addType<valueManager>(registry, "valueManager");
    addType<scoreCounter>(registry, "scoreCounter");
    addType<scoreCalculator>(registry, "scoreCalculator");
    // A key matches as a whole, so addValueToValue and the shorter addValue below do not get in
    // each other's way.
    addType<addValueToValue>(registry, "addValueToValue");
    addType<valueDependentImages>(registry, "valueDependentImages");
    addType<valueDependentConditionalImages>(registry, "valueDependentConditionalImages");
    addType<valueDependentTexts>(registry, "valueDependentTexts");
    addType<valueDependentEvent>(registry, "valueDependentEvent");
    addType<valueDependentEnable>(registry, "valueDependentEnable");
    addType<valueDependentTimer>(registry, "valueDependentTimer");
    // Unlike the valueDependent names above, this one starts with a capital V.
    addType<ValueDependentGameLogs>(registry, "ValueDependentGameLogs");
    addType<changeValue>(registry, "changeValue");
    addType<addValue>(registry, "addValue");
    addType<setValue>(registry, "setValue");
    addType<ValueMath>(registry, "ValueMath");
}

}  // namespace corvel
