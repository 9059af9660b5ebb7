/*
 * Passes a given line, not the record's own text, to the current logger.
 */
#include "corvel/story/GameLogEntry.hpp"

#include "corvel/story/GameLogger.hpp"

namespace corvel {

void C_InspectorGameLogEntry::addGameLogText(const std::string& txt) const {
    if (GameLogger* logger = GameLogger::instance) logger->addGameLog(txt, subLogSelection);
}

}  // namespace corvel
