#pragma once

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/Routine.hpp"
#include "corvel/text/TranslatableContent.hpp"

namespace corvel {

// Keeps a text field filled with an authored text whose placeholders are replaced: once, one
// frame after start (when the scene's values have registered), and, while
// `autoactualization` is set, every 0.1 s of game time.
class TextReplacementDisplay : public TranslatableContent {
public:
    EventScript::C_Texts textField;
    std::string text;
    bool autoactualization = false;

    // Translates `text`, replaces its placeholders and writes the result into `textField`.
    void replace();
    // A replace one frame from now, for event hooks.
    void actualizeTextOutput();
    std::vector<std::string> getTranslatableTerms() override;

    void start() override;

    BOOST_DESCRIBE_CLASS(TextReplacementDisplay, (TranslatableContent),
                         (textField, text, autoactualization, replace, actualizeTextOutput), (), ())

private:
    // A start-up replacement shares its warnings with the timed ones; a requested one reports
    // whatever it meets.
    Routine replaceNextFrame(bool startUp);
    Routine refreshWhileAutoactualized();

    // Given by the start-up and timed replacements: the refresh every 0.1 s repeats the
    // same text, so a placeholder that can not be filled is reported once.
    std::vector<std::string> givenWarnings_;
};

}  // namespace corvel
