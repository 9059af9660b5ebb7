/*
 * Records story events with the year a time value stood at, and keeps beside that list one display
 * slot per year. Waking reads the catalog, then the stored history, whose events are linked to
 * catalog definitions by key; the time value is looked up a frame later. From then on a year above
 * maxYear moves the end of the timeline, grows the slots and calls the listeners. Adding or
 * resetting events also saves, which gives the store only the pieces that are new. On destruction
 * the history is handed over in memory, so the next timeline on the thread can skip parsing.
 */
#include "corvel/story/Timeline.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/JsonRecord.hpp"
#include "corvel/platform/JsonText.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/Math.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/RecordHandOver.hpp"
#include "corvel/story/StoredText.hpp"
#include "corvel/text/TextReplacement.hpp"
#include "corvel/text/TranslationManager.hpp"
#include "corvel/values/ValueScript.hpp"
#include "corvel/values/valueManager.hpp"

namespace corvel {

// One per thread: the last timeline to wake on a thread is the one found there.
thread_local Timeline* Timeline::instance = nullptr;

namespace {

// The per-year list holds one slot per year index; a time value far beyond any reign (a
// misconfigured value) must not make it take all memory.
constexpr std::int32_t kHighestDisplayedYear = 100000;

// What the record writer gives for one event of C_History.
std::string eventText(const Timeline::C_TimelineData& entry) {
    // The stored pieces and the text handOver rebuilds both come from here, so the two can match
    // byte for byte. A field added here also has to be copied into the state handOver keeps, or a
    // taken history would lack what the text says.
    std::string out = "{\"year\":";
    appendJsonInt(out, entry.year);
    out += ",\"addText\":";
    appendJsonString(out, entry.addText);
    out += ",\"timelineKey\":";
    appendJsonString(out, entry.timelineKey);
    out += ",\"historyEvent\":";
    const HistoryEvent* event = entry.historyEvent.get();
    appendJsonName(out, event ? &event->name : nullptr);
    out += ",\"loadedFromCatalog\":";
    appendJsonBool(out, entry.loadedFromCatalog);
    out += '}';
    return out;
}

// The stored history around its events.
constexpr const char* kHead = "{\"events\":[";
// Takes both numbers from the history it is given: save passes the live one, handOver a copy
// holding the numbers last stored.
std::string historyTail(const Timeline::C_History& history) {
    std::string tail = "],\"timelineEnd\":";
    appendJsonInt(tail, history.timelineEnd);
    tail += ",\"startYearOffset\":";
    appendJsonInt(tail, history.startYearOffset);
    tail += '}';
    return tail;
}

// Outlives each timeline, since the one that fills it is gone before the next one takes from it.
thread_local RecordHandOver<Timeline::C_History> handedOver;

// Keeps the history as the text would read, with the text its events and the stored ends give.
void handOver(const Timeline::C_History& history, std::int32_t storedEnd,
              std::int32_t storedOffset) {
    // The ends as stored, not as they stand now: timelineChanged moves timelineEnd without saving.
    // With 12 stored and 15 reached since, a text built with 15 would not match the stored one,
    // and the history would be parsed after all.
    Timeline::C_History read{{}, storedEnd, storedOffset};
    read.events.reserve(history.events.size());
    std::string text = kHead;
    for (const Timeline::C_TimelineData& entry : history.events) {
        // A string that JSON would not give back unchanged makes the kept state differ from a
        // parsed one, so nothing is kept and the next load parses the text.
        if (!jsonStringKeepsText(entry.addText) || !jsonStringKeepsText(entry.timelineKey)) return;
        if (!read.events.empty()) text += ',';
        text += eventText(entry);
        // The text names the event, which a read leaves unset: load finds it by key.
        read.events.push_back(
            {entry.year, entry.addText, entry.timelineKey, nullptr, entry.loadedFromCatalog});
    }
    text += historyTail(read);
    handedOver.keep(std::move(text), std::move(read));
}

}  // namespace

// Turns the time value into a whole year. NaN becomes 0, and 3e9 becomes 2147483647, because
// converting either to an integer directly is undefined in C++.
std::int32_t Timeline::yearIndexOf(float timeValueNumber) {
    if (std::isnan(timeValueNumber)) return 0;
    const float rounded = roundToEven(timeValueNumber);
    // Held at the ends of the range instead of overflowing.
    if (rounded <= static_cast<float>(std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    // The largest int32 has no exact float: the cast gives 2147483648. The comparison must
    // therefore include equality, or that very value would reach the conversion below and
    // overflow.
    if (rounded >= static_cast<float>(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(rounded);
}

// The order matters: load looks up each event in the catalog, and findTimeValue ends in
// timelineChanged, which works on the loaded history.
void Timeline::awake() {
    instance = this;
    loadCatalog();
    load();
    startRoutine(findTimeValue());
}

Routine Timeline::findTimeValue() {
    // The values register with the value manager when they start.
    co_await nextFrame();
    // Without a manager the value stays null and currentYear gives none. The change is announced
    // either way, so listeners get their first call even when no time value exists.
    vs = valueManager::instance ? valueManager::instance->getFirstFittingValue(timeValue) : nullptr;
    timelineChanged();
}

void Timeline::update() {
    const std::optional<std::int32_t> year = currentYear();
    if (year && *year > maxYear) {
        // Raised before the announcement, so that getMaxYear finds nothing new and the listeners
        // are called once, not twice. A year that falls back changes nothing here.
        maxYear = *year;
        timelineChanged();
    }
}

void Timeline::onDestroy() {
    // Another timeline may have woken meanwhile and taken the place; its pointer must stay.
    if (instance == this) instance = nullptr;
    // The timeline of the next scene reads the same text at its awake.
    if (loaded) handOver(history, storedTimelineEnd_, storedYearOffset_);
}

std::optional<std::int32_t> Timeline::currentYear() const {
    const ValueScript* value = vs.get();
    if (!value) return std::nullopt;
    return yearIndexOf(value->value);
}

// Unpacks the configured change; the other overload does the checks and the work.
void Timeline::AddHistoryEvent(const C_TimelLineEventChange& historyEvent) {
    AddHistoryEvent(historyEvent.newHistoryEvent.get(), historyEvent.additionalHistoryText);
}

void Timeline::AddHistoryEvent(HistoryEvent* historyEvent, const std::string& additionalText) {
    if (!historyEvent) {
        logWarning(
            "History event could not be added because it is 'null'. Missing a proper "
            "configuration at a value script or an result of one of the datasheet objects (item, "
            "quest, etc.)?");
        return;
    }
    mDebug("Add " + historyEvent->name);
    const std::optional<std::int32_t> year = currentYear();
    if (!year) {
        logInfo("Could not generate history event because the time value '" +
                std::string(valueName(timeValue)) + "' is not available.");
        return;
    }
    // The placeholders are filled in now, so the text keeps the values of this moment rather than
    // those at display time.
    C_TimelineData entry;
    entry.year = *year;
    entry.historyEvent = historyEvent;
    entry.timelineKey = historyEvent->name;
    entry.addText = TextReplacement::ReplaceStringPlaceHolders(
        TranslationManager::translateIfAvail(additionalText));
    // Linked now just as load would link it, so a rebuilt per-year list keeps the entry.
    entry.loadedFromCatalog = std::any_of(
        catalog.begin(), catalog.end(), [&](const auto& ref) { return ref.get() == historyEvent; });
    history.events.push_back(entry);
    // The slot list gets the local copy, which stays valid even if a listener adds events and the
    // history's vector moves.
    expandDisplayedHistory(&entry);
    timelineChanged();
    // Comes after timelineChanged, which sets the timelineEnd that the stored tail is written
    // from.
    save();
}

// Compares keys rather than pointers, so events whose definition is no longer in the catalog still
// count, and definitions sharing a name are counted together.
std::int32_t Timeline::GetHistoryEventsCount(const HistoryEvent* historyEvent) const {
    if (!historyEvent) return 0;
    std::int32_t count = 0;
    for (const auto& entry : history.events)
        if (entry.timelineKey == historyEvent->name) ++count;
    return count;
}

std::int32_t Timeline::GetHistoryEventsCount() const {
    return static_cast<std::int32_t>(history.events.size());
}

// None means the year has no slot: negative, or past the end of the list. A year within the list
// in which nothing happened gives a default entry, so callers must check its historyEvent.
std::optional<Timeline::C_TimelineData> Timeline::GetEventOfYear(std::int32_t year) const {
    if (year < 0 || static_cast<std::size_t>(year) >= displayedHistory.size()) return std::nullopt;
    return displayedHistory[static_cast<std::size_t>(year)];
}

// Not a plain getter: when the time value has passed the known maximum, it raises maxYear and
// calls the listeners before it returns. maxYear has to be set first, as that is what ends the
// recursion.
std::int32_t Timeline::getMaxYear() {
    const std::optional<std::int32_t> year = currentYear();
    if (year && *year > maxYear) {
        maxYear = *year;
        // Re-enters here and finds nothing new.
        timelineChanged();
    }
    return maxYear;
}

// The first match in catalog order wins when two definitions share a name.
HistoryEvent* Timeline::GetEventFromCatalogByKey(const std::string& key) const {
    for (const auto& ref : catalog)
        if (HistoryEvent* definition = ref.get(); definition && definition->name == key)
            return definition;
    mDebug("The event with the key '" + key + "' could not be found within the event catalog.");
    return nullptr;
}

void Timeline::ResetHistoryData() {
    history = C_History{};
    // save tells a replaced history only by its having fewer events than pieces. If one event was
    // stored and a listener below adds one, both counts are 1 and the old text would stay, so the
    // pieces go now. They exist only once load has run.
    if (loaded) stored_->entries.clear();
    maxYear = 0;
    history.timelineEnd = 0;
    displayedHistory.clear();
    // Raises maxYear and timelineEnd to the time value again when there is one.
    timelineChanged();
    OnTimelineCleared.call();
    save();
}

void Timeline::CreateNewFollowingHistory() {
    // Read before the reset wipes both numbers, and summed in 64 bits so that the clamp sees the
    // true result. An offset of 100 and an end of 25 make the next history start at 125.
    const std::int64_t carried =
        static_cast<std::int64_t>(history.startYearOffset) + history.timelineEnd;
    ResetHistoryData();
    history.startYearOffset = static_cast<std::int32_t>(
        std::clamp<std::int64_t>(carried, std::numeric_limits<std::int32_t>::min(),
                                 std::numeric_limits<std::int32_t>::max()));
    // The save inside the reset ran before the offset was set, so the tail has to be written
    // again.
    save();
}

// The end is set and the slots are grown before the listeners run, so they can already read the
// new year. Nothing is saved here: the new end reaches the store with the next save.
void Timeline::timelineChanged() {
    history.timelineEnd = getMaxYear();
    expandDisplayedHistory(nullptr);
    OnTimelineChangeAction.call();
    OnHistoryChanged.Invoke();
}

void Timeline::growDisplayedHistoryTo(std::int32_t index) {
    if (index < 0) return;
    if (index > kHighestDisplayedYear) {
        logWarning("Corvel warning (Timeline): the year index " + int32Text(index) +
                   " is beyond the highest one the timeline shows (" +
                   int32Text(kHighestDisplayedYear) + "); those years have no slots.");
        index = kHighestDisplayedYear;
    }
    // Index 0 is a year too, so year 12 needs 13 slots. The list only grows here; a smaller index
    // leaves it alone.
    if (displayedHistory.size() <= static_cast<std::size_t>(index))
        displayedHistory.resize(static_cast<std::size_t>(index) + 1);
}

void Timeline::expandDisplayedHistory(const C_TimelineData* timelineData) {
    growDisplayedHistoryTo(history.timelineEnd);
    if (!timelineData) return;
    growDisplayedHistoryTo(timelineData->year);
    // A later event of the same year takes the slot; both stay in the history.
    if (timelineData->historyEvent && timelineData->year >= 0 &&
        static_cast<std::size_t>(timelineData->year) < displayedHistory.size())
        displayedHistory[static_cast<std::size_t>(timelineData->year)] = *timelineData;
}

// Rebuilds the slots from the history, so the events must be linked to the catalog first. Running
// through them in order lets the last event of a year win, as it does when events are added live.
void Timeline::createDisplayedHistory() {
    displayedHistory.clear();
    growDisplayedHistoryTo(std::max<std::int32_t>(history.timelineEnd, 0));
    for (const auto& entry : history.events) {
        if (!entry.loadedFromCatalog || !entry.historyEvent || entry.year < 0 ||
            static_cast<std::size_t>(entry.year) >= displayedHistory.size())
            continue;
        displayedHistory[static_cast<std::size_t>(entry.year)] = entry;
    }
}

void Timeline::save() {
    if (!loaded) {
        logError("Timeline can not be altered bevore it is loaded. Your change is lost.");
        return;
    }
    // Events are only ever appended; a history replaced from outside shows as fewer events.
    StoredText::Entries& pieces = stored_->entries;
    if (pieces.size() > history.events.size()) pieces.clear();
    // With 3 pieces and 5 events, only the fourth and fifth are written; earlier pieces are not
    // refreshed, so an event edited in place would keep its old stored text.
    for (std::size_t i = pieces.size(); i < history.events.size(); ++i)
        pieces.push_back(eventText(history.events[i]));
    stored_->tail = historyTail(history);
    // Remembered for handOver, which must rebuild the text with these numbers and not with later
    // ones.
    storedTimelineEnd_ = history.timelineEnd;
    storedYearOffset_ = history.startYearOffset;
    stored_->queue();
}

void Timeline::loadCatalog() {
    catalog.clear();
    for (HistoryEvent* definition : world().resources().assetsOf<HistoryEvent>("HistoryEvent"))
        catalog.emplace_back(definition);
}

void Timeline::load() {
    const std::string text = SecureKeystash::GetString(jsonKey);
    if (std::optional<C_History> kept = handedOver.take(text))
        history = std::move(*kept);
    else if (!text.empty() && !fromJsonText(text, history))
        logWarning("Corvel warning (Timeline): the stored history is not JSON; it is not read.");
    storedTimelineEnd_ = history.timelineEnd;
    storedYearOffset_ = history.startYearOffset;
    // Needed for a taken history as well as a parsed one: the kept state has no event pointers,
    // and the stored flag may not fit the present catalog. An event without a definition stays in
    // the history but gets no slot.
    for (auto& entry : history.events) {
        HistoryEvent* definition = GetEventFromCatalogByKey(entry.timelineKey);
        entry.historyEvent = definition;
        entry.loadedFromCatalog = definition != nullptr;
    }
    // A text of its own: a copied timeline must not edit its original's.
    stored_ = StoredText::scrambled(jsonKey);
    stored_->head = kHead;
    // One piece per event, which is the count save starts from. Nothing is queued, so loading
    // alone writes nothing to the store.
    for (const auto& entry : history.events) stored_->entries.push_back(eventText(entry));
    createDisplayedHistory();
    loaded = true;
}

void Timeline::mDebug(const std::string& txt) const {
    if (verboseDebug) logInfo(txt);
}

// Gives the title and then the description of each catalog definition, skipping references that no
// longer resolve.
std::vector<std::string> Timeline::getTranslatableTerms() {
    std::vector<std::string> terms;
    for (const auto& ref : catalog) {
        if (const HistoryEvent* definition = ref.get()) {
            terms.push_back(definition->title);
            terms.push_back(definition->description);
        }
    }
    return terms;
}

}  // namespace corvel
