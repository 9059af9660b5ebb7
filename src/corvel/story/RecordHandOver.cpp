/*
 * Passes a text, empty ones included, when all of it is valid UTF-8.
 */
#include "corvel/story/RecordHandOver.hpp"

#include <utf8.h>

namespace corvel {

bool readsBackAsWritten(std::string_view text) {
    return utf8::is_valid(text.begin(), text.end());
}

}  // namespace corvel
