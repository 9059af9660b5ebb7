#pragma once

#include <boost/describe.hpp>
#include <string>
#include <vector>

#include "corvel/story/HistoryEvent.hpp"

namespace corvel {

// A history event a card's answer records in the current year, with an optional text whose
// placeholders are resolved when it is recorded.
struct C_TimelLineEventChange {
    Ref<HistoryEvent> newHistoryEvent;
    std::string additionalHistoryText;

    std::vector<std::string> GetTranslatableContent() const { return {additionalHistoryText}; }
};
BOOST_DESCRIBE_STRUCT(C_TimelLineEventChange, (), (newHistoryEvent, additionalHistoryText))

}  // namespace corvel
