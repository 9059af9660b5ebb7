/*
 * Writes an authored text, translated and with its placeholders filled, into a text field.
 * Start-up, event hooks and a timed loop all end in replace(), which works from the unchanged
 * source text each time. They differ in when they run and in whether their warnings share
 * givenWarnings_.
 */
#include "corvel/text/TextReplacementDisplay.hpp"

#include <optional>

#include "corvel/platform/Log.hpp"
#include "corvel/text/TextReplacement.hpp"

namespace corvel {

namespace {

constexpr double kRefreshSeconds = 0.1;

}  // namespace

void TextReplacementDisplay::start() {
    TranslatableContent::start();
    startRoutine(replaceNextFrame(true));
    startRoutine(refreshWhileAutoactualized());
}

void TextReplacementDisplay::replace() {
    textField.setText(TextReplacement::TranslateAndReplace(text));
}

void TextReplacementDisplay::actualizeTextOutput() {
    startRoutine(replaceNextFrame(false));
}

std::vector<std::string> TextReplacementDisplay::getTranslatableTerms() {
    // The raw text, placeholders included, is the term, because translation comes before
    // replacement.
    return {text};
}

Routine TextReplacementDisplay::replaceNextFrame(bool startUp) {
    co_await nextFrame();
    // Optional, so that a requested replacement runs without the scope.
    std::optional<WarnOnceScope> once;
    if (startUp) once.emplace(givenWarnings_);
    replace();
}

// Checks the flag at every pass, so setting it later starts the refresh within 0.1 s.
Routine TextReplacementDisplay::refreshWhileAutoactualized() {
    for (;;) {
        if (autoactualization) {
            // The scope closes with this block, before the routine suspends.
            const WarnOnceScope once(givenWarnings_);
            replace();
        }
        co_await waitSeconds(kRefreshSeconds);
    }
}

}  // namespace corvel
