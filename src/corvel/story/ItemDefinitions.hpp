#pragma once

#include <boost/describe.hpp>

namespace corvel {

// Holder of the game's own list of item categories; displays filter by it.
class ItemDefinitions {
public:
    enum E_ItemCategory { none = 0, consumable = 1, non_consumable = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(E_ItemCategory, none, consumable, non_consumable)
};

}  // namespace corvel
