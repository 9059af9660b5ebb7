#pragma once

#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

class ValueScript;

// The first registered value of a type, for presenters that look it up again and again: its
// absence is logged once, and again only after it has been found in between.
class ValueLookup {
public:
    ValueScript* find(valueDefinitions::values type);

private:
    bool reported_ = false;
};

}  // namespace corvel
