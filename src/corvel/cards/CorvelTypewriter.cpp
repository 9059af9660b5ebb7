#include "corvel/cards/CorvelTypewriter.hpp"

#include <algorithm>
#include <cmath>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/TextEncoding.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

void CorvelTypewriter::start() {
    if (typesIntoItself()) {
        logWarning("Corvel warning (CorvelTypewriter): the typewriter '" + gameObject().path() +
                   "' shows its typed text in itself, which would overwrite the text to type; "
                   "it types nothing.");
        return;
    }
    startRoutine(typing());
    if (!text.empty()) RestartTypewriting();
}

void CorvelTypewriter::RestartTypewriting() {
    if (typesIntoItself()) return;
    show(0);
    typeCounter = 0;
    typeStartTime = world().time().time;
    typeWritingFinished = false;
}

void CorvelTypewriter::FinishTypewriting() {
    if (typeWritingFinished || typesIntoItself()) return;
    const std::size_t length = codePointCount(text);
    show(length);
    typeWritingFinished = true;
    OnTypeFinished.Invoke();
}

std::size_t CorvelTypewriter::dueCount(double elapsed, std::size_t length) const {
    // Held before the conversion: a negative, huge or not-a-number rate has no whole count.
    const double due = std::abs(elapsed) * typesPerSecond;
    if (!(due >= 1)) return 0;
    // Past the end all is due; one more than the length still tells the step after an empty
    // text's one character time from the steps before it.
    if (due >= static_cast<double>(length) + 1) return length + 1;
    return static_cast<std::size_t>(due);
}

void CorvelTypewriter::show(std::size_t count) {
    _writtenText = std::string(codePointPrefix(text, count));
    typeCounter = static_cast<std::int32_t>(std::min<std::size_t>(count, INT32_MAX));
    targetText.setText(_writtenText);
}

Routine CorvelTypewriter::typing() {
    show(0);
    typeWritingFinished = false;
    std::size_t remembered = 0;
    // A negative or not-a-number delay waits no time.
    co_await waitSeconds(startDelay > 0 ? startDelay : 0);
    typeStartTime = world().time().time;
    for (;;) {
        const std::size_t length = codePointCount(text);
        const std::size_t due = dueCount(world().time().time - typeStartTime, length);
        if (due == remembered || typeWritingFinished) {
            co_await nextFrame();
            continue;
        }
        show(std::min(due, length));
        OnTypeCharacter.Invoke();
        // The hook may have finished the typing itself, which fired OnTypeFinished.
        if (!typeWritingFinished && static_cast<std::size_t>(typeCounter) >= length) {
            OnTypeFinished.Invoke();
            typeWritingFinished = true;
        }
        co_await nextFrame();
        remembered = static_cast<std::size_t>(typeCounter);
        co_await nextFrame();
    }
}

}  // namespace corvel
