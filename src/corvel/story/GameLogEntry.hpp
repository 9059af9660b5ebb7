#pragma once

#include <boost/describe.hpp>
#include <string>
#include <vector>

namespace corvel {

// Where a game log line goes: the main log or one of the numbered sub-logs.
enum class E_SubLogTarget {
    _default = 0,
    subLog1 = 1,
    subLog2 = 2,
    subLog3 = 3,
    subLog4 = 4,
    subLog5 = 5,
    subLog6 = 6,
    subLog7 = 7,
    subLog8 = 8,
    subLog9 = 9,
    subLog10 = 10
};
BOOST_DESCRIBE_ENUM(E_SubLogTarget, _default, subLog1, subLog2, subLog3, subLog4, subLog5, subLog6,
                    subLog7, subLog8, subLog9, subLog10)

// A game log line a card's answer carries. The text is stored raw and resolved (translation,
// placeholders) only when the log is shown.
struct C_InspectorGameLogEntry {
    E_SubLogTarget subLogSelection = E_SubLogTarget::_default;
    std::string text;

    // Adds txt to this record's target on the scene's game logger; nothing without one.
    void addGameLogText(const std::string& txt) const;
    std::vector<std::string> GetTranslatableContent() const { return {text}; }
};
BOOST_DESCRIBE_STRUCT(C_InspectorGameLogEntry, (), (subLogSelection, text))

}  // namespace corvel
