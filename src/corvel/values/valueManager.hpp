#pragma once

#include <boost/describe.hpp>
#include <optional>
#include <string>
#include <vector>

#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

class ValueScript;

// A value pushed past one of its limits: what its OnMin or OnMax hook answers.
struct C_LimitReached {
    std::string identifier;  // the value's type name
    std::string valueName;   // the name of the value's scene object, as the game shows it
    bool atMax = false;      // the upper limit; else the lower one
    float limit = 0;
};

// The registry of the scene's values, in the order in which they started: where other
// components change values and evaluate conditions.
class valueManager : public Component {
public:
    static thread_local valueManager* instance;

    std::vector<Ref<ValueScript>> values;
    bool awaked = false;

    // Called by each value at its start.
    void registerValueScript(ValueScript* vs);
    // The first registered value of the type, or nullptr.
    ValueScript* getFirstFittingValue(valueDefinitions::values v) const;

    // Adds to every registered value of the type and reports the requested change to the
    // change display.
    void changeValue(valueDefinitions::values type, float valueAdd);
    void addValue(valueDefinitions::values type, float valueAdd);
    // Sets every registered value of the type; the change display shows the clamped change.
    void setValue(valueDefinitions::values type, float valueToSet);
    // A start amount for every value that is not kept across games.
    void setRandomValues();
    void saveAllMinMaxValues();

    // The first registered value of cond.value decides; an unknown compare type, item compare
    // type or condition type hands the decision on to the next value of that type. False when
    // no value decides.
    bool getConditionMet(const EventScript::condition& cond, bool showDebug) const;
    // A compareValues condition's test of two amounts; nothing for a compare type that is not
    // known.
    static std::optional<bool> compareAmounts(EventScript::E_ConditionCompareType type, float l,
                                              float r);
    // True when every condition holds, checked in order up to the first that does not.
    bool AreConditinsForResultMet(const std::vector<EventScript::condition>& cond) const;
    // A configuration report in the log: duplicate and unassigned value types.
    void testForDuplicatesAndMissingValues();

    void setPreview(valueDefinitions::values type, float valueChange, bool randomIndependant);
    // setPreview for each element, in order.
    void setPreviews(const std::vector<EventScript::resultModifierPreview>& previews);
    void clearAllPreviews();

    // The limit whose hook is running, the innermost when one hook pushes another value past
    // its limit; nullptr outside those hooks. A game over called from such a hook reads here
    // what ended the game.
    const C_LimitReached* limitBeingReached() const;
    // Called by a value around its limit hook.
    void beginLimitHook(C_LimitReached reached);
    void endLimitHook();

    void awake() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(valueManager, (),
                         (setRandomValues, saveAllMinMaxValues, testForDuplicatesAndMissingValues,
                          clearAllPreviews),
                         (), ())

private:
    // Walks the values of the type, warning about duplicates and about a missing type.
    template <class Change>
    void changeEachOfType(valueDefinitions::values type, Change change);

    std::vector<C_LimitReached> limitHooks_;
};

}  // namespace corvel
