/*
 * Forwards to the info display, so callers need not include or look it up.
 */
#include "corvel/text/ChangeDisplay.hpp"

#include "corvel/text/InfoDisplay.hpp"

namespace corvel {

void showOnInfoDisplay(Sprite* miniature, float number) {
    if (InfoDisplay* display = InfoDisplay::instance) display->addDisplay(miniature, number);
}

}  // namespace corvel
