#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <string>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/story/InventoryItem.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

// A card. It holds the condition record with which cards, deck categories, presenters and
// logs state when they apply; the value manager evaluates it.
class EventScript : public Component {
public:
    // Scoped: the two compare types share member names.
    enum class E_ConditionType { standard = 0, compareValues = 1, items = 2, dictionaryEquals = 3 };
    BOOST_DESCRIBE_NESTED_ENUM(E_ConditionType, standard, compareValues, items, dictionaryEquals)

    enum class E_ConditionCompareType {
        greaterThan = 0,
        greaterThanOrEqual = 1,
        equals = 2,
        equalsAsInt = 3,
        lessThan = 4,
        lessThanOrEqual = 5,
    };
    BOOST_DESCRIBE_NESTED_ENUM(E_ConditionCompareType, greaterThan, greaterThanOrEqual, equals,
                               equalsAsInt, lessThan, lessThanOrEqual)

    enum class E_ItemCompareType { greaterThan = 0, equals = 1, lessThan = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(E_ItemCompareType, greaterThan, equals, lessThan)

    struct condition {
        E_ConditionType type = E_ConditionType::standard;
        // The value whose first registered component decides, whatever the type.
        valueDefinitions::values value = valueDefinitions::name;
        float valueMin = 0;
        float valueMax = 100;
        E_ConditionCompareType compareType = E_ConditionCompareType::greaterThan;
        valueDefinitions::values rValue = valueDefinitions::name;
        E_ItemCompareType itemCompareType = E_ItemCompareType::greaterThan;
        Ref<InventoryItem> item;
        std::int32_t itemCmpValue = 1;
        std::string gamedictionary_key;
        std::string gamedictionary_comparer;

        BOOST_DESCRIBE_CLASS(condition, (),
                             (type, value, valueMin, valueMax, compareType, rValue, itemCompareType,
                              item, itemCmpValue, gamedictionary_key, gamedictionary_comparer),
                             (), ())
    };

    // A text target of other components: writing fills the text field when there is one.
    struct C_Texts {
        Ref<Text> textField;

        void setText(const std::string& text) const {
            if (Text* field = textField.get()) field->text = text;
        }

        BOOST_DESCRIBE_CLASS(C_Texts, (), (textField), (), ())
    };

    BOOST_DESCRIBE_CLASS(EventScript, (), (), (), ())
};

}  // namespace corvel
