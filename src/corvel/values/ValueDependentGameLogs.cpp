#include "corvel/values/ValueDependentGameLogs.hpp"

#include "corvel/platform/Log.hpp"
#include "corvel/story/GameLogger.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

thread_local ValueDependentGameLogs* ValueDependentGameLogs::instance = nullptr;

void ValueDependentGameLogs::awake() {
    instance = this;
}

void ValueDependentGameLogs::onDestroy() {
    if (instance == this) instance = nullptr;
}

void ValueDependentGameLogs::executeValueLogging(bool lockOutput) {
    GameLogger* logger = GameLogger::instance;
    if (!logger) {
        logWarning(
            "Corvel warning (ValueDependentGameLogs): the scene has no game logger; no line is "
            "written.");
        return;
    }
    const valueManager* values = valueManager::instance;
    // A copy: a line's hooks may change the configuration.
    const std::vector<valueLog> lines = logConditions;
    for (const valueLog& line : lines)
        if (values && values->getConditionMet(line.condition, false))
            logger->addGameLog(line.logConditionMet, line.subLogTarget);
    logger->lockOutput(lockOutput);
    logger->saveGameLogs();
}

std::vector<std::string> ValueDependentGameLogs::getTranslatableTerms() {
    std::vector<std::string> terms;
    for (const valueLog& line : logConditions) terms.push_back(line.logConditionMet);
    return terms;
}

}  // namespace corvel
