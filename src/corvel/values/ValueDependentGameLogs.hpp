#pragma once

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "corvel/cards/EventScript.hpp"
#include "corvel/story/GameLogEntry.hpp"
#include "corvel/text/TranslatableContent.hpp"

namespace corvel {

// Game log lines chosen by conditions: on request, every line whose condition holds goes to
// its sub-log.
class ValueDependentGameLogs : public TranslatableContent {
public:
    struct valueLog {
        EventScript::condition condition;
        E_SubLogTarget subLogTarget = E_SubLogTarget::_default;
        std::string logConditionMet;

        BOOST_DESCRIBE_CLASS(valueLog, (), (condition, subLogTarget, logConditionMet), (), ())
    };

    static thread_local ValueDependentGameLogs* instance;
    std::vector<valueLog> logConditions;

    // Writes the lines, then locks or unlocks the log's output and saves it.
    void executeValueLogging(bool lockOutput);

    std::vector<std::string> getTranslatableTerms() override;

    void awake() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(ValueDependentGameLogs, (TranslatableContent),
                         (logConditions, executeValueLogging), (), ())
};

}  // namespace corvel
