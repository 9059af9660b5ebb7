#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Math.hpp"
#include "corvel/platform/Resources.hpp"

namespace corvel {

// The look of a card (data asset; its asset name is the style's name): a tint for the card's
// front and back images, their pictures and an icon. Any picture may be left out.
class CorvelCardStyle : public Asset {
public:
    // The card template the style is made for; only the style list's report looks at it.
    TemplateRef blueprint;
    Color cardColor;
    Ref<Sprite> cardFront;
    Ref<Sprite> cardBack;
    Ref<Sprite> icon;

    BOOST_DESCRIBE_CLASS(CorvelCardStyle, (), (blueprint, cardColor, cardFront, cardBack, icon), (),
                         ())
};

}  // namespace corvel
