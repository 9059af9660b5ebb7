/*
 * Looks up the value once a second and, when its amount differs from the last one seen, writes the
 * text of the matching threshold to the target.
 */
#include "corvel/values/valueDependentTexts.hpp"

#include "corvel/text/TextReplacement.hpp"

namespace corvel {

void valueDependentTexts::start() {
    startRoutine(refreshEverySecond());
}

Routine valueDependentTexts::refreshEverySecond() {
    co_await nextFrame();
    while (true) {
        refresh();
        co_await waitSeconds(1);
    }
}

void valueDependentTexts::refresh() {
    const ValueScript* source = lookup_.find(modifier);
    if (!source) return;
    value = source->value;
    // An unchanged amount ends here, so the text is not translated or filled in again until the
    // amount moves.
    if (value == oldValueForText) return;
    oldValueForText = value;
    const valueToText* candidate = nullptr;
    for (const valueToText& entry : valueDependingTexts)
        if (value >= entry.minValue) candidate = &entry;
    // Only the entry that is shown is translated and filled in.
    textTarget.setText(candidate ? TextReplacement::TranslateAndReplace(candidate->text)
                                 : std::string());
}

}  // namespace corvel
