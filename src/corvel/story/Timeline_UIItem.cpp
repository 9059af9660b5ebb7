/*
 * Copies one timeline entry into whichever text and image fields of the element are set.
 */
#include "corvel/story/Timeline_UIItem.hpp"

#include <cstdint>
#include <string>

namespace corvel {

void Timeline_UIItem::SetHistoryEvent(const Timeline::C_TimelineData& timelineData) {
    // Kept before the event test, so a filler also holds its entry.
    _timelineData = timelineData;
    const HistoryEvent* event = timelineData.historyEvent.get();
    if (!event) return;
    if (Image* image = eventImage.get()) image->sprite = event->image;
    if (Text* text = eventTitle.get()) text->text = event->title;
    if (Text* text = eventYear.get()) {
        // In 64 bits: stored start years and offsets may be anywhere in the 32-bit range.
        std::int64_t year = timelineData.year;
        // The start year belongs to index 1, hence the minus one: index 12 with start year 1500
        // and offset 30 shows 1541. Without a timeline the bare index is shown.
        if (const Timeline* timeline = Timeline::instance)
            year += static_cast<std::int64_t>(timeline->startYear) +
                    timeline->history.startYearOffset - 1;
        text->text = std::to_string(year);
    }
    if (Text* text = descriptionText.get()) text->text = event->description;
    if (Text* text = addText.get()) text->text = timelineData.addText;
    if (Text* text = combinedDescriptionText.get())
        text->text = event->description + " " + timelineData.addText;
}

}  // namespace corvel
