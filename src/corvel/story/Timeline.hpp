#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "corvel/platform/Hook.hpp"
#include "corvel/platform/OwnedListeners.hpp"
#include "corvel/platform/Routine.hpp"
#include "corvel/story/HistoryEvent.hpp"
#include "corvel/story/TimelineEventChange.hpp"
#include "corvel/text/TranslatableContent.hpp"
#include "corvel/values/valueDefinitions.hpp"

namespace corvel {

class StoredText;
class ValueScript;

// The history of the current reign. The year of an entry is the rounded amount of one game
// value (the time value), not a clock. The recorded events persist through the scrambled
// store; a per-year list for the display is derived from them. A following reign can carry
// the year numbering on.
class Timeline : public TranslatableContent {
public:
    using C_TimelLineEventChange = corvel::C_TimelLineEventChange;

    // One recorded entry; with no event it is an empty slot of the per-year list.
    struct C_TimelineData {
        std::int32_t year = 0;
        std::string addText;  // placeholders already resolved
        std::string timelineKey;
        Ref<HistoryEvent> historyEvent;  // re-linked by key at load; the stored form is unused
        bool loadedFromCatalog = false;
        BOOST_DESCRIBE_CLASS(C_TimelineData, (),
                             (year, addText, timelineKey, historyEvent, loadedFromCatalog), (), ())
    };

    struct C_History {
        std::vector<C_TimelineData> events;  // in recording order
        std::int32_t timelineEnd = 0;        // the highest year index the display covers
        std::int32_t startYearOffset = 0;    // years carried over from earlier reigns
        BOOST_DESCRIBE_CLASS(C_History, (), (events, timelineEnd, startYearOffset), (), ())
    };

    bool verboseDebug = false;
    static thread_local Timeline* instance;
    static constexpr const char* jsonKey = "Timeline";
    // Code-level callbacks after every change, and after the history was cleared.
    OwnedListeners<> OnTimelineChangeAction;
    OwnedListeners<> OnTimelineCleared;
    valueDefinitions::values timeValue = valueDefinitions::name;
    // The calendar year shown for year index 1 in the first reign.
    std::int32_t startYear = 1500;
    // The highest rounded time value since this scene was loaded.
    std::int32_t maxYear = 0;
    std::vector<Ref<HistoryEvent>> catalog;
    C_History history;
    // Indexed by year index: the last placed entry of each year, or a filler.
    std::vector<C_TimelineData> displayedHistory;
    mEvent OnHistoryChanged;

    void AddHistoryEvent(HistoryEvent* historyEvent, const std::string& additionalText);
    void AddHistoryEvent(const C_TimelLineEventChange& historyEvent);
    std::int32_t GetHistoryEventsCount(const HistoryEvent* historyEvent) const;
    std::int32_t GetHistoryEventsCount() const;
    // The display slot of a year index; none outside the per-year list.
    std::optional<C_TimelineData> GetEventOfYear(std::int32_t year) const;
    // Raises the highest year from the time value first.
    std::int32_t getMaxYear();
    HistoryEvent* GetEventFromCatalogByKey(const std::string& key) const;
    void ResetHistoryData();
    // Clears the history; the next reign's year numbering continues after this one's.
    void CreateNewFollowingHistory();
    // Sets timelineEnd to the highest year and notifies; does not save.
    void timelineChanged();
    // Grows the per-year list to timelineEnd and, when given, to the entry's year, and places
    // an entry that has its event.
    void expandDisplayedHistory(const C_TimelineData* timelineData);
    void createDisplayedHistory();
    void load();
    void loadCatalog();
    // Refuses (with an error line) before the history has been loaded.
    void save();
    void mDebug(const std::string& txt) const;

    std::vector<std::string> getTranslatableTerms() override;

    void awake() override;
    void update() override;
    void onDestroy() override;

    // The year index of a time value: the nearest integer, halves to the even one.
    static std::int32_t yearIndexOf(float timeValueNumber);

    BOOST_DESCRIBE_CLASS(Timeline, (TranslatableContent),
                         (verboseDebug, timeValue, startYear, OnHistoryChanged, getMaxYear,
                          ResetHistoryData, CreateNewFollowingHistory, timelineChanged,
                          createDisplayedHistory, load, loadCatalog, save),
                         (), ())

private:
    Routine findTimeValue();
    // The rounded time value, or none while it is not available.
    std::optional<std::int32_t> currentYear() const;
    // Grows the per-year list to hold the index, within the supported range.
    void growDisplayedHistoryTo(std::int32_t index);

    bool loaded = false;
    Ref<ValueScript> vs;
    // The stored text, one piece per recorded event.
    std::shared_ptr<StoredText> stored_;
    // The ends of the history as the stored text holds them: the display moves timelineEnd on
    // without saving.
    std::int32_t storedTimelineEnd_ = 0;
    std::int32_t storedYearOffset_ = 0;
};

}  // namespace corvel
