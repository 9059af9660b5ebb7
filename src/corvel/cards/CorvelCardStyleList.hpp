#pragma once

#include <boost/describe.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "corvel/cards/CorvelCardStyle.hpp"
#include "corvel/platform/Resources.hpp"

namespace corvel {

// The card styles available to the authoring tools, by name (data asset).
class CorvelCardStyleList : public Asset {
public:
    struct C_CardStyleNamePair {
        Ref<CorvelCardStyle> style;

        BOOST_DESCRIBE_CLASS(C_CardStyleNamePair, (), (style), (), ())
    };

    std::vector<C_CardStyleNamePair> cardStyles;

    // The first style in list order named exactly `name`; entries without a style are skipped.
    CorvelCardStyle* GetStyle(std::string_view name) const;
    bool HasStyle(std::string_view name) const { return GetStyle(name) != nullptr; }
    bool GetOverwriteStyle(std::string_view) const { return true; }
    // One line per problem, each ending in a line break; empty when there is none.
    std::string GetCardStyleDefinitionErrors() const;

    BOOST_DESCRIBE_CLASS(CorvelCardStyleList, (), (cardStyles), (), ())
};

}  // namespace corvel
