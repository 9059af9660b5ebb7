/*
 * Goes through the configured conditions, passes the line of each one that holds to the game log,
 * then applies the lock and saves. Without a game logger it stops before all of this, so the lock
 * stays untouched too.
 */
#include "corvel/values/ValueDependentGameLogs.hpp"

#include "corvel/platform/Log.hpp"
#include "corvel/story/GameLogWriting.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

thread_local ValueDependentGameLogs* ValueDependentGameLogs::instance = nullptr;

void ValueDependentGameLogs::awake() {
    // The latest component to awake takes over, which is why onDestroy clears the pointer only if
    // it is still its own.
    instance = this;
}

void ValueDependentGameLogs::onDestroy() {
    if (instance == this) instance = nullptr;
}

void ValueDependentGameLogs::executeValueLogging(bool lockOutput) {
    if (!sceneHasGameLogger()) {
        logWarning(
            "Corvel warning (ValueDependentGameLogs): the scene has no game logger; no line is "
            "written.");
        return;
    }
    const valueManager* values = valueManager::instance;
    // A copy: a line's hooks may change the configuration.
    const std::vector<valueLog> lines = logConditions;
    // Each condition is checked just before its line is added, so it sees changes made by the
    // hooks of earlier lines. Without a manager no line is written, yet the lock and the save
    // still follow.
    for (const valueLog& line : lines)
        if (values && values->getConditionMet(line.condition, false))
            addGameLogLine(line.logConditionMet, line.subLogTarget);
    lockGameLogOutput(lockOutput);
    saveSceneGameLogs();
}

std::vector<std::string> ValueDependentGameLogs::getTranslatableTerms() {
    std::vector<std::string> terms;
    for (const valueLog& line : logConditions) terms.push_back(line.logConditionMet);
    return terms;
}

}  // namespace corvel
