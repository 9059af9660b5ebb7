/*
 * Joins the translatable texts of two members into one list, whatever targetType says.
 */
#include "corvel/cards/C_AdditionalModifiers.hpp"

namespace corvel {

std::vector<std::string> C_AdditionalModifiers::GetTranslatableContent() const {
    std::vector<std::string> terms = historyEvent.GetTranslatableContent();
    // Non-const references let each string be moved instead of copied.
    for (std::string& term : newGameLog.GetTranslatableContent()) terms.push_back(std::move(term));
    return terms;
}

}  // namespace corvel
