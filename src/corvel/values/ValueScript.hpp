#pragma once

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/FormattedNumber.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Resources.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

struct valueLimits {
    float min = 0;
    float max = 100;
    float randomMin = 0;
    float randomMax = 100;
    bool roundToWholeNumbers = true;
};
BOOST_DESCRIBE_STRUCT(valueLimits, (), (min, max, randomMin, randomMax, roundToWholeNumbers))

struct valueEvents {
    mEvent OnIncrease;
    mEvent OnDecrease;
    mEvent OnMax;
    mEvent OnMin;
};
BOOST_DESCRIBE_STRUCT(valueEvents, (), (OnIncrease, OnDecrease, OnMax, OnMin))

// The pending preview of the chosen answer.
struct c_nextValueChage {
    bool valueWasSetForChange = false;
    bool randomIndependant = true;
    float valueChange = 0;
};
BOOST_DESCRIBE_STRUCT(c_nextValueChage, (), (valueWasSetForChange, randomIndependant, valueChange))

// An icon that applies from minValue upwards.
struct valueToIcon {
    float minValue = 0;
    Ref<Sprite> icon;
};
BOOST_DESCRIBE_STRUCT(valueToIcon, (), (minValue, icon))

// A text that applies from minValue upwards.
struct valueToText {
    float minValue = 0;
    std::string text;
};
BOOST_DESCRIBE_STRUCT(valueToText, (), (minValue, text))

struct valueDependantIcon {
    std::vector<Ref<Image>> baseIcons;
    std::vector<valueToIcon> valueIcon;
};
BOOST_DESCRIBE_STRUCT(valueDependantIcon, (), (baseIcons, valueIcon))

struct uiValueChange {
    Ref<Image> valueChangeImage;
    Ref<Text> valueChangeText;
};
BOOST_DESCRIBE_STRUCT(uiValueChange, (), (valueChangeImage, valueChangeText))

// How a value shows itself: bar, number text, icons and the answer preview.
struct uiConfig {
    Ref<Scrollbar> uiScrollbar;
    Ref<Slider> uiSlider;
    bool lerpEnable = true;
    float lerpSpeed = 10;
    std::string formatter = "0.##";
    float lerpedValue = 0;
    Ref<Text> textValue;
    bool showActualization = true;
    Ref<Sprite> miniatureSprite;
    valueDependantIcon valueDependingIcons;
    uiValueChange valueChangePreview;
};
BOOST_DESCRIBE_STRUCT(uiConfig, (),
                      (uiScrollbar, uiSlider, lerpEnable, lerpSpeed, formatter, lerpedValue,
                       textValue, showActualization, miniatureSprite, valueDependingIcons,
                       valueChangePreview))

// One game value: an amount kept inside its limits, stored through the scrambled store on
// every change, with hooks for rising, falling and hitting a limit.
class ValueScript : public Component {
public:
    valueDefinitions::values valueType = valueDefinitions::name;
    std::string identifier = "valuename";
    float value = 0;
    bool debugValueChanges = false;
    uiConfig UserInterface;
    c_nextValueChage nextValueChange;
    float oldValueForIcon = 0;
    valueLimits limits;
    bool keepValue = false;
    valueEvents events;

    float addValue(float increment);
    float setValue(float newValue);
    float multiplyValue(float multiplier);
    float setValueRandom();
    void newGameStart();
    void limitValue();
    void loadValue();
    void saveValue();
    void saveMinMax();
    float getMinValue();
    float getMaxValue();

    // The display side. Bar and slider show uiValue / limits.max, the text uiValue.
    void actualizeUI(float uiValue);
    void actualizePreviewElements();
    void actualizeIconsBaseOnValue();
    // Reports icon lists that do not fit together or do not ascend from 0.
    void testActualizeIconsBaseOnValue();
    // A change that the answer under consideration would make; a second one within the same
    // answer makes the preview uncertain.
    void setPreviewValues(float valueChange, bool randomIndependant);
    void clearPreviewValues();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(ValueScript, (),
                         (valueType, identifier, value, debugValueChanges, UserInterface,
                          nextValueChange, oldValueForIcon, limits, keepValue, events, addValue,
                          setValue, multiplyValue, setValueRandom, newGameStart, limitValue,
                          loadValue, saveValue, saveMinMax, getMinValue, getMaxValue, actualizeUI,
                          actualizePreviewElements, actualizeIconsBaseOnValue,
                          testActualizeIconsBaseOnValue, clearPreviewValues),
                         (), ())

private:
    // Invokes a limit hook with the manager knowing which limit is being reached.
    void invokeLimitHook(const mEvent& hook, bool atMax);
    std::string valueTypeName() const { return std::string(valueName(valueType)); }
    // A value whose type content misnamed takes no part: it neither registers nor touches the
    // store, where its name could be another entry's key.
    bool takesPart() const { return isKnownValueType(valueType); }
    bool reportedMissingPreviewLook_ = false;
    // The store's wipe count when the value was read (see PrefsStore::wipes).
    std::uint64_t wipesAtLoad_ = 0;
    // The amount's text, which the interface shows every frame.
    FormattedNumber uiText_;
};

}  // namespace corvel
