#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Component.hpp"
#include "corvel/story/GameLogEntry.hpp"

namespace corvel {

// Lets event hooks write a line to one game log.
class AddGameLog : public Component {
public:
    E_SubLogTarget subLogSelection = E_SubLogTarget::_default;

    // Without a game logger in the scene the line is dropped with a warning.
    void addGameLogText(const std::string& txt);

    BOOST_DESCRIBE_CLASS(AddGameLog, (), (subLogSelection, addGameLogText), (), ())
};

}  // namespace corvel
