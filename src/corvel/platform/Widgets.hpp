#pragma once

// The interface widgets as data: the desktop app draws them, headless runs keep their state.

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/Resources.hpp"

namespace corvel {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
BOOST_DESCRIBE_ENUM(TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter,
                    MiddleRight, LowerLeft, LowerCenter, LowerRight)

class Text : public Component {
public:
    std::string text;
    Color color{0.2f, 0.2f, 0.2f, 1};
    int fontSize = 14;  // reference pixels
    TextAnchor alignment = TextAnchor::UpperLeft;
    std::string font;  // a font of the game's fonts/ by file stem; DejaVu Sans when empty

    // What the text shows on screen. A text that stands in for another field (a typewriter)
    // keeps what is written to it without showing it.
    virtual const std::string& drawnText() const { return text; }

    BOOST_DESCRIBE_CLASS(Text, (), (text, color, fontSize, alignment, font), (), ())
};

// Which part of an image fillAmount keeps: from the left, from the bottom, or clockwise
// from the top.
enum class FillMethod { Horizontal, Vertical, Radial360 };
BOOST_DESCRIBE_ENUM(FillMethod, Horizontal, Vertical, Radial360)

class Image : public Component {
public:
    Ref<Sprite> sprite;
    Ref<Sprite> overrideSprite;
    Color color;
    float fillAmount = 1;
    FillMethod fillMethod = FillMethod::Horizontal;

    // What is on show: the override when there is one.
    Sprite* shownSprite() const { return overrideSprite ? overrideSprite.get() : sprite.get(); }

    BOOST_DESCRIBE_CLASS(Image, (), (sprite, overrideSprite, color, fillAmount, fillMethod), (), ())
};

class Slider : public Component {
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    HookEvent<float> onValueChanged;

    // Clamps to the range and fires onValueChanged when the value changes.
    void setValue(float newValue);

    BOOST_DESCRIBE_CLASS(Slider, (), (minValue, maxValue, value, onValueChanged, setValue), (), ())
};

class Scrollbar : public Component {
public:
    float value = 0;
    float size = 0.2f;
    HookEvent<float> onValueChanged;

    // Clamps to 0..1 and fires onValueChanged when the value changes.
    void setValue(float newValue);
    void setSize(float newSize);

    BOOST_DESCRIBE_CLASS(Scrollbar, (), (value, size, onValueChanged, setValue, setSize), (), ())
};

class Toggle : public Component {
public:
    bool isOn = true;
    HookEvent<bool> onValueChanged;

    // Fires onValueChanged when the state changes.
    void setIsOn(bool on);

    BOOST_DESCRIBE_CLASS(Toggle, (), (isOn, onValueChanged, setIsOn), (), ())
};

class Button : public Component {
public:
    bool interactable = true;
    mEvent onClick;
    // Tints of the button's image, multiplied with its colour, by the pointer's state.
    Color normalColor{1, 1, 1, 1};
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    // A click: fires onClick when the button is interactable and on show.
    void Press();

    BOOST_DESCRIBE_CLASS(Button, (),
                         (interactable, onClick, normalColor, highlightedColor, pressedColor,
                          disabledColor, Press),
                         (), ())
};

class InputField : public Component {
public:
    std::string text;
    HookEvent<std::string> onValueChanged;

    // Typing: fires onValueChanged when the text changes.
    void setText(const std::string& newText);

    BOOST_DESCRIBE_CLASS(InputField, (), (text, onValueChanged, setText), (), ())
};

}  // namespace corvel
