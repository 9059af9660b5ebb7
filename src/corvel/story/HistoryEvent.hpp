#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Resources.hpp"

namespace corvel {

// A history event definition (data asset); its asset name is the event's key.
class HistoryEvent : public Asset {
public:
    std::string title = "NewHistoryEvent";
    std::string description = "A new history event. There was no description added.";
    Ref<Sprite> image;

    BOOST_DESCRIBE_CLASS(HistoryEvent, (), (title, description, image), (), ())
};

}  // namespace corvel
