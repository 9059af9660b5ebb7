#include "corvel/presentation/DebugEvent.hpp"

#include <csignal>
#include <fstream>

#include "corvel/platform/Log.hpp"

namespace corvel {

namespace {

#ifndef NDEBUG
// Whether a debugger traces this process; a trap without one would end the game.
bool debuggerAttached() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("TracerPid:", 0) == 0) return std::stoi(line.substr(10)) != 0;
    return false;
}
#endif

}  // namespace

void DebugEvent::debug(const std::string& text) {
    logInfo(text);
}

void DebugEvent::debugBreak() {
#ifndef NDEBUG
    if (debuggerAttached()) std::raise(SIGTRAP);
#endif
}

}  // namespace corvel
