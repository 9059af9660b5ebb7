#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/values/ValueLookup.hpp"
#include "corvel/values/ValueScript.hpp"

namespace corvel {

// An image with two picture sets: the conditions choose the set, a value's amount the
// picture in it. Automatic ones update every frame, manual ones on request.
class valueDependentConditionalImages : public Component {
public:
    enum E_EventExecutionType { automatic = 0, manual = 1 };
    BOOST_DESCRIBE_NESTED_ENUM(E_EventExecutionType, automatic, manual)

    E_EventExecutionType actualizationType = automatic;
    std::vector<EventScript::condition> conditionsToTest;
    Ref<Image> targetImage;
    valueDefinitions::values modifier = valueDefinitions::name;
    std::vector<valueToIcon> TrueSpriteSet;
    std::vector<valueToIcon> FalseSpriteSet;

    void ExecuteConditionCheck();

    void start() override;

    BOOST_DESCRIBE_CLASS(valueDependentConditionalImages, (),
                         (actualizationType, conditionsToTest, targetImage, modifier, TrueSpriteSet,
                          FalseSpriteSet, ExecuteConditionCheck),
                         (), ())

private:
    Routine updateEveryFrame();
    ValueLookup lookup_;
};

}  // namespace corvel
