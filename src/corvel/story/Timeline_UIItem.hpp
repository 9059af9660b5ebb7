#pragma once

#include <boost/describe.hpp>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/story/Timeline.hpp"

namespace corvel {

// Shows one year of the history strip. A slot without an event is a filler and keeps its
// template's look. Titles and descriptions are shown as recorded, not translated here.
class Timeline_UIItem : public Component {
public:
    Timeline::C_TimelineData _timelineData;
    Ref<Text> eventYear;  // the calendar year
    Ref<Text> eventTitle;
    Ref<Text> descriptionText;
    Ref<Text> addText;
    Ref<Text> combinedDescriptionText;  // description + " " + addText
    Ref<Image> eventImage;

    void SetHistoryEvent(const Timeline::C_TimelineData& timelineData);

    BOOST_DESCRIBE_CLASS(Timeline_UIItem, (),
                         (_timelineData, eventYear, eventTitle, descriptionText, addText,
                          combinedDescriptionText, eventImage),
                         (), ())
};

}  // namespace corvel
