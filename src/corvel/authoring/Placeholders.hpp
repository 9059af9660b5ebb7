#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvel {

// One command of a placeholder, read as the text replacement reads it: spaces removed, the
// keyword before "=", the parameter up to a second "=".
struct PlaceholderCommand {
    std::string body;  // the placeholder's body as written, for messages
    std::string keyword;
    std::string parameter;
};

std::vector<PlaceholderCommand> placeholderCommands(std::string_view text);

}  // namespace corvel
