/*
 * Splits the placeholder bodies found in a text into their comma-separated commands, in written
 * order; a body without a comma gives one command, and each command keeps the whole body it came
 * from.
 */
#include "corvel/authoring/Placeholders.hpp"

#include <algorithm>

#include "corvel/text/TextReplacement.hpp"

namespace corvel {

std::vector<PlaceholderCommand> placeholderCommands(std::string_view text) {
    std::vector<PlaceholderCommand> out;
    for (const std::string_view written : TextReplacement::placeholderBodies(text)) {
        std::string body(written);
        std::erase(body, ' ');
        std::string_view rest = body;
        for (;;) {
            const std::size_t comma = rest.find(',');
            const std::string_view command = rest.substr(0, comma);
            const std::size_t equals = command.find('=');
            // Without "=" the position is npos, so the whole command becomes the keyword: "a = b =
            // c, d" gives a with parameter b, then d with none.
            PlaceholderCommand c{std::string(written), std::string(command.substr(0, equals)), {}};
            if (equals != std::string_view::npos) {
                const std::string_view parameter = command.substr(equals + 1);
                c.parameter = parameter.substr(0, parameter.find('='));
            }
            out.push_back(std::move(c));
            if (comma == std::string_view::npos) break;
            rest.remove_prefix(comma + 1);
        }
    }
    return out;
}

}  // namespace corvel
