#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Routine.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/story/GameLogEntry.hpp"

namespace corvel {

// Shows one game log in a text field when it starts.
class ShowGameLog : public Component {
public:
    Ref<Text> logText;
    E_SubLogTarget subLogSelection = E_SubLogTarget::_default;

    // Writes the log into logText; skipped with a warning without a logger or a text field.
    void show();

    void start() override;

    BOOST_DESCRIBE_CLASS(ShowGameLog, (), (logText, subLogSelection, show), (), ())

private:
    Routine showWhenLoaded();
};

}  // namespace corvel
