/*
 * Finds card styles by exact name and reports the gaps in the list. Both walk cardStyles in list
 * order; the lookup passes over entries without a style, while the report names them by their
 * index.
 */
#include "corvel/cards/CorvelCardStyleList.hpp"

namespace corvel {

CorvelCardStyle* CorvelCardStyleList::GetStyle(std::string_view name) const {
    for (const C_CardStyleNamePair& pair : cardStyles)
        if (CorvelCardStyle* style = pair.style.get(); style && style->name == name) return style;
    return nullptr;
}

std::string CorvelCardStyleList::GetCardStyleDefinitionErrors() const {
    std::string errors;
    for (std::size_t i = 0; i < cardStyles.size(); ++i) {
        const std::string element = "Element " + std::to_string(i);
        const CorvelCardStyle* style = cardStyles[i].style.get();
        if (!style) {
            errors += element + " is missing a style.\n";
            // Without a style there is no name to show and nothing further to check.
            continue;
        }
        const std::string shown = element + " ('" + style->name + " (CorvelCardStyle)')";
        if (!style->blueprint) errors += shown + " is missing a missing a blueprint.\n";
        if (!style->icon) errors += shown + " is missing a missing an icon.\n";
    }
    return errors;
}

}  // namespace corvel
