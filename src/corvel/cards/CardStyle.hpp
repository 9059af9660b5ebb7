#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/cards/CorvelCardStyle.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// Gives a card the look of a card style: the style's tint on the front and back images, its
// pictures on them and on the icon. It applies the style when it is created and again in the
// frame after another style is set; without a style the card keeps its template's look.
class CardStyle : public Component {
public:
    struct C_CardImages {
        Color color;  // the tint last applied
        Ref<Image> front;
        Ref<Image> back;

        BOOST_DESCRIBE_CLASS(C_CardImages, (), (color, front, back), (), ())
    };

    Ref<CorvelCardStyle> style;
    C_CardImages cardImages;
    Ref<Image> iconImage;

    // Takes effect in the next frame.
    void SetStyle(CorvelCardStyle* newStyle) { style = newStyle; }
    // The style's name, or "default" without one.
    std::string GetStyleName() const;
    // Applies the style now.
    void Refresh();

    void awake() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(CardStyle, (), (style, cardImages, iconImage, SetStyle, Refresh), (), ())

private:
    Ref<CorvelCardStyle> _oldStyle;
};

}  // namespace corvel
