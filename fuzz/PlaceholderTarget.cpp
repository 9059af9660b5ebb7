/*
 * Calls both placeholder replacements on the input after runningGame and drops their results, so
 * nothing is compared.
 */
#include <string>

#include "FuzzSupport.hpp"
#include "FuzzTargets.hpp"
#include "corvel/text/TextReplacement.hpp"

namespace corvel::fuzz {

void replacePlaceholders(std::string_view data) {
    const std::string text(data);
    runningGame();
    TextReplacement::ReplaceStringPlaceHolders(text);
    TextReplacement::TranslateAndReplace(text);
}

}  // namespace corvel::fuzz
