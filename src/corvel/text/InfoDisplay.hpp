#pragma once

#include <boost/describe.hpp>
#include <vector>

#include "corvel/platform/Animator.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/Resources.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// One change on show: the value's miniature and the amount of the change.
struct valueSprite {
    Ref<Sprite> sprite;
    float number = 0;
};
BOOST_DESCRIBE_STRUCT(valueSprite, (), (sprite, number))

struct displaySlot {
    Ref<Image> img;  // its object is the slot: shown while the slot has an entry
    Ref<Text> txt;
};
BOOST_DESCRIBE_STRUCT(displaySlot, (), (img, txt))

// The change display: the values an answer has just changed, collected for a short time,
// then shown by the "show" animation for a while and cleared.
class InfoDisplay : public Component {
public:
    static thread_local InfoDisplay* instance;

    Ref<Animator> anim;
    std::vector<valueSprite> valuesToDisplay;
    Ref<Sprite> emptySprite;
    float collectionTime = 0.5f;  // scaled seconds after the first entry
    float displayTime = 2;        // scaled seconds after the show trigger
    Color positiveColor{0, 1, 0, 1};
    Color negativeColor{1, 0, 0, 1};
    std::vector<displaySlot> changeDisplaySlots;

    // Appends an entry and shows it at once in its slot, when there is one free.
    void addDisplay(Sprite* s, float number);
    void clearDisplay();
    void fillDisplayElements();
    void startAnimationIfNotEmpty();

    void start() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(InfoDisplay, (),
                         (anim, valuesToDisplay, emptySprite, collectionTime, displayTime,
                          positiveColor, negativeColor, changeDisplaySlots, clearDisplay,
                          fillDisplayElements, startAnimationIfNotEmpty),
                         (), ())

private:
    Routine displayCycle();
};

}  // namespace corvel
