/*
 * Shows recent value changes in a fixed set of slots and plays an animation for each batch.
 * addDisplay fills valuesToDisplay, and the endless routine begun in start() watches that list: it
 * waits for a first entry, lets more gather, triggers the animation, then empties the list. Each
 * change made to the list here is followed by a full redraw of the slots.
 */
#include "corvel/text/InfoDisplay.hpp"

#include "corvel/platform/NumberText.hpp"

namespace corvel {

thread_local InfoDisplay* InfoDisplay::instance = nullptr;

void InfoDisplay::start() {
    instance = this;
    valuesToDisplay.clear();
    fillDisplayElements();
    startRoutine(displayCycle());
}

void InfoDisplay::onDestroy() {
    // A later instance may have taken the pointer over in its start(), so only the current holder
    // resets it.
    if (instance == this) instance = nullptr;
}

Routine InfoDisplay::displayCycle() {
    for (;;) {
        while (valuesToDisplay.empty()) co_await nextFrame();
        // Entries that arrive while collecting are shown at once by addDisplay.
        co_await waitSeconds(collectionTime);
        // clearDisplay is public and may have emptied the list during the wait, hence the check
        // for entries.
        startAnimationIfNotEmpty();
        co_await waitSeconds(displayTime);
        // Entries added while the batch was on show go with it, without a trigger of their own.
        clearDisplay();
    }
}

void InfoDisplay::addDisplay(Sprite* s, float number) {
    valuesToDisplay.push_back({s, number});
    fillDisplayElements();
}

void InfoDisplay::clearDisplay() {
    valuesToDisplay.clear();
    fillDisplayElements();
}

void InfoDisplay::fillDisplayElements() {
    for (std::size_t i = 0; i < changeDisplaySlots.size(); ++i) {
        Image* img = changeDisplaySlots[i].img.get();
        Text* txt = changeDisplaySlots[i].txt.get();
        // With 3 slots and 5 entries, entries 3 and 4 stay in the list but are not drawn.
        if (i < valuesToDisplay.size()) {
            const valueSprite& entry = valuesToDisplay[i];
            // A change of 0 takes the positive color.
            const Color& color = entry.number >= 0 ? positiveColor : negativeColor;
            if (img) {
                img->gameObject().SetActive(true);
                img->sprite = entry.sprite;
                img->color = color;
            }
            if (txt) {
                txt->text = floatText(entry.number);
                txt->color = color;
            }
        } else {
            if (img) {
                img->gameObject().SetActive(false);
                img->sprite = emptySprite;
            }
            if (txt) txt->text.clear();
        }
    }
}

void InfoDisplay::startAnimationIfNotEmpty() {
    if (Animator* animator = anim.get(); animator && !valuesToDisplay.empty())
        animator->SetTrigger("show");
}

}  // namespace corvel
