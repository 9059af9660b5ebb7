#include "corvel/story/ShowGameLog.hpp"

#include <string>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/story/GameLogger.hpp"

namespace corvel {

void ShowGameLog::start() {
    // A logger that starts later in the same frame has not read its lines yet: showing now
    // would show an empty log, so the text waits for it.
    if (GameLogger* logger = GameLogger::instance; logger && !logger->isLoaded()) {
        startRoutine(showWhenLoaded());
        return;
    }
    show();
}

Routine ShowGameLog::showWhenLoaded() {
    while (GameLogger::instance && !GameLogger::instance->isLoaded()) co_await nextFrame();
    show();
}

void ShowGameLog::show() {
    GameLogger* logger = GameLogger::instance;
    if (!logger) {
        logWarning("Corvel warning (ShowGameLog): '" + gameObject().path() +
                   "' finds no game logger in the scene; no log is shown.");
        return;
    }
    Text* field = logText.get();
    if (!field) {
        logWarning("Corvel warning (ShowGameLog): '" + gameObject().path() +
                   "' has no text field; no log is shown.");
        return;
    }
    field->text = logger->getGameLog(subLogSelection);
}

}  // namespace corvel
