#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvel {

enum class TerminalKey { Left, Right, Up, Down, Space, Quit };

// Turns the bytes a terminal sends into the keys the game knows. Arrow keys arrive as escape
// sequences ("ESC [ D", or "ESC O D" in application mode) that a read may split, so an
// unfinished sequence waits for the next bytes. Any other byte is ignored.
class TerminalKeyDecoder {
public:
    std::vector<TerminalKey> feed(std::string_view bytes);

private:
    std::string pending_;
};

}  // namespace corvel
