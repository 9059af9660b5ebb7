#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <string>

#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Routine.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// A text field that types out what is written to it: its `text` is the text to type and is
// not shown; `targetText` shows the typed part, `typesPerSecond` characters (code points) a
// second after a start delay of game time. Standing in for a card's text field it types the
// card's text. A typewriter whose target is itself types nothing, since showing the typed part
// would overwrite the text to type.
class CorvelTypewriter : public Text {
public:
    float typesPerSecond = 25;
    float startDelay = 1;  // seconds of game time, before the first character only
    EventScript::C_Texts targetText;
    // After each update of the shown part.
    mEvent OnTypeCharacter;
    // When the whole text is shown.
    mEvent OnTypeFinished;

    // Types the current text again from its first character, without the start delay.
    void RestartTypewriting();
    // Shows the whole text at once and fires OnTypeFinished, unless typing had finished.
    void FinishTypewriting();

    const std::string& drawnText() const override { return nothingDrawn_; }

    void start() override;

    BOOST_DESCRIBE_CLASS(CorvelTypewriter, (Text),
                         (typesPerSecond, startDelay, targetText, OnTypeCharacter, OnTypeFinished,
                          RestartTypewriting, FinishTypewriting),
                         (), ())

private:
    Routine typing();
    // The characters due after `elapsed` seconds of typing, held within the text's length.
    std::size_t dueCount(double elapsed, std::size_t length) const;
    void show(std::size_t count);
    bool typesIntoItself() const { return targetText.textField.get() == this; }

    double typeStartTime = 0;
    std::string _writtenText;
    std::int32_t typeCounter = 0;
    bool typeWritingFinished = false;
    static inline const std::string nothingDrawn_;
};

}  // namespace corvel
