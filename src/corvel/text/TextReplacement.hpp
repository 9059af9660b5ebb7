#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace corvel {

// Fills the placeholders of authored texts when they are shown. A placeholder is the shortest
// text from a "{" to the next "}" on the same line; its body, spaces removed, is a list of
// commands separated by ",", each a keyword and, after "=", its parameter:
//   value=<value type>   the amount of the first registered value of that type
//   item=<item key>      the amount of the item the player holds
//   dict=<key>           the game dictionary's text for the key ("dictionary" as well)
//   change=<direction>   what swiping the card on show that way would add to the value
//   result=<direction>   the value's amount after that swipe, inside its limits
//   format=<pattern>     the number pattern of the written amount
// Problems are warnings in the log and a fallback text ("<?>", "?" or 0); a text always
// comes back. Stateless; reentrant.
class TextReplacement {
public:
    static std::string ReplaceStringPlaceHolders(const std::string& input);
    // The body of each placeholder of the text, as written, in order of appearance.
    static std::vector<std::string_view> placeholderBodies(std::string_view text);
    // The translation of txt with its placeholders replaced.
    static std::string TranslateAndReplace(const std::string& txt);
};

}  // namespace corvel
