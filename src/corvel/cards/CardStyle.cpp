/*
 * Copies a style's tint and pictures onto the card's images; update compares the style with the
 * one last recorded, so an unchanged style costs no image writes per frame.
 */
#include "corvel/cards/CardStyle.hpp"

namespace corvel {

namespace {

// A missing picture of the style leaves the image's own.
void showPicture(const Ref<Image>& image, const Ref<Sprite>& picture) {
    if (Image* shown = image.get(); shown && picture) shown->sprite = picture;
}

}  // namespace

std::string CardStyle::GetStyleName() const {
    const CorvelCardStyle* shown = style.get();
    return shown ? shown->name : "default";
}

void CardStyle::Refresh() {
    const CorvelCardStyle* shown = style.get();
    // Clearing the style writes nothing, so the look applied before stays on the card.
    if (!shown) return;
    cardImages.color = shown->cardColor;
    if (Image* front = cardImages.front.get()) front->color = shown->cardColor;
    if (Image* back = cardImages.back.get()) back->color = shown->cardColor;
    showPicture(iconImage, shown->icon);
    showPicture(cardImages.front, shown->cardFront);
    showPicture(cardImages.back, shown->cardBack);
}

void CardStyle::awake() {
    Refresh();
    // Recorded here so that the first update does not apply the same style again.
    _oldStyle = style;
}

void CardStyle::update() {
    if (style == _oldStyle) return;
    Refresh();
    _oldStyle = style;
}

}  // namespace corvel
