#include "corvel/text/TextReplacementDisplay.hpp"

#include "corvel/text/TextReplacement.hpp"

namespace corvel {

namespace {

constexpr double kRefreshSeconds = 0.1;

}  // namespace

void TextReplacementDisplay::start() {
    TranslatableContent::start();
    startRoutine(replaceNextFrame());
    startRoutine(refreshWhileAutoactualized());
}

void TextReplacementDisplay::replace() {
    textField.setText(TextReplacement::TranslateAndReplace(text));
}

void TextReplacementDisplay::actualizeTextOutput() {
    startRoutine(replaceNextFrame());
}

std::vector<std::string> TextReplacementDisplay::getTranslatableTerms() {
    return {text};
}

Routine TextReplacementDisplay::replaceNextFrame() {
    co_await nextFrame();
    replace();
}

// Checks the flag at every pass, so setting it later starts the refresh within 0.1 s.
Routine TextReplacementDisplay::refreshWhileAutoactualized() {
    for (;;) {
        if (autoactualization) replace();
        co_await waitSeconds(kRefreshSeconds);
    }
}

}  // namespace corvel
