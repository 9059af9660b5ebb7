/*
 * Passes the call on to the table group currently registered, if there is one.
 */
#include "corvel/progress/HighScoreLinks.hpp"

#include "corvel/progress/HighScoreNameLinker.hpp"

namespace corvel {

void generateHighScoreLinks() {
    if (HighScoreNameLinkerGroup* tables = HighScoreNameLinkerGroup::instance)
        tables->generateLinks();
}

}  // namespace corvel
