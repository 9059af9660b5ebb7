#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Component.hpp"

namespace corvel {

// Hook targets for checking wiring: a log line, and a pause for a debugger.
class DebugEvent : public Component {
public:
    void debug(const std::string& text);
    // Stops under a debugger in a debug build; nothing otherwise, and never in a release.
    void debugBreak();

    BOOST_DESCRIBE_CLASS(DebugEvent, (), (debug, debugBreak), (), ())
};

}  // namespace corvel
