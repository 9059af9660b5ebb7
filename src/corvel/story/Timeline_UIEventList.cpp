/*
 * Builds one element per missing year from the timeline and moves a scrollbar over them. The
 * subscriptions made in start() drive it: a change appends years and restarts the glide, a clear
 * destroys the elements and sets the count back to year 0. Scrolling runs in routines that advance
 * once per frame, and the glide's handle is kept in move so that it can be stopped before another
 * scroll begins. A separate endless routine derives the year text from the scrollbar and the
 * element count, pausing while lockFrames is above zero.
 */
#include "corvel/story/Timeline_UIEventList.hpp"

#include <algorithm>
#include <string>

#include "corvel/platform/Log.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/story/Timeline_UIItem.hpp"

namespace corvel {

void Timeline_UIEventList::start() {
    // The instance is read only here, so the timeline must already exist; without one nothing is
    // subscribed and the strip stays empty.
    timeline = Timeline::instance;
    if (Timeline* known = timeline.get()) {
        changeSubscription_ =
            known->OnTimelineChangeAction.subscribe([this] { OnTimelinechanged(); });
        clearedSubscription_ = known->OnTimelineCleared.subscribe([this] { OnTimelineCleared(); });
    }
    // Years recorded before the subscription raised no callback here, so the first build is made
    // directly.
    ActualizeUIList();
    startMoveScrollbar();
    startRoutine(followYearText());
}

// ---- the year elements ----

void Timeline_UIEventList::ActualizeUIList() {
    const Timeline* known = timeline.get();
    if (!known) return;
    if (!UITemplate) {
        logWarning(
            "Corvel warning (Timeline_UIEventList): the element template 'UITemplate' is "
            "not set at " +
            gameObject().path() + ". No years are displayed.");
        return;
    }
    std::int64_t last = known->maxYear;
    if (last >= kMaxStripYears) {
        if (!capReported_)
            logWarning("Corvel warning (Timeline_UIEventList): the history reaches year index " +
                       std::to_string(last) + "; the strip shows the first " +
                       std::to_string(kMaxStripYears) + " years only.");
        // Warns once per history: the flag stays set until the timeline is cleared, as this runs
        // again on every change.
        capReported_ = true;
        // Index 0 counts as a year, so 1000 elements end at index 999.
        last = kMaxStripYears - 1;
    }
    // Resumes at the first year not yet handled: after a run up to year 3 the counter stands at 4,
    // and a new highest year of 5 adds only 4 and 5.
    for (; lastActualizedYear <= last; ++lastActualizedYear) {
        if (timelineDictionary.contains(lastActualizedYear)) continue;
        const auto year = static_cast<std::int32_t>(lastActualizedYear);
        if (SceneObject* element = CreateEvent(known->GetEventOfYear(year))) {
            element->moveEarlier(nrOfPostFillers);
            timelineDictionary[lastActualizedYear] = element;
        }
        // The element count has grown but the scrollbar has not moved yet, so the year text,
        // computed from both, is held for two frames.
        lockFrames = 2;
    }
}

SceneObject* Timeline_UIEventList::CreateEvent(
    const std::optional<Timeline::C_TimelineData>& historyEvent) {
    // A year outside the per-year list and a listed slot without an event are treated alike.
    const bool filler = !historyEvent || !historyEvent->historyEvent;
    if (filler && !displayFillerEvents) return nullptr;
    if (!UITemplate) return nullptr;
    SceneObject& element = world().instantiate(*UITemplate.root, &gameObject());
    Timeline_UIItem* display = element.GetComponent<Timeline_UIItem>();
    if (!display) {
        logWarning(
            "The Blueprint for timeline UI-items should have a 'Timeline_UIItem' script. "
            "This script was not found. Skipping display.");
        return nullptr;
    }
    display->SetHistoryEvent(historyEvent.value_or(Timeline::C_TimelineData{}));
    listElements.emplace_back(&element);
    return &element;
}

void Timeline_UIEventList::OnTimelinechanged() {
    ActualizeUIList();
    startMoveScrollbar();
}

void Timeline_UIEventList::OnTimelineCleared() {
    for (const Ref<SceneObject>& element : listElements)
        if (SceneObject* object = element.get()) world().destroy(*object);
    // The containers and the counter go back together; a year left in the dictionary would be
    // skipped when the next history is built.
    listElements.clear();
    timelineDictionary.clear();
    lastActualizedYear = 0;
    capReported_ = false;
}

// ---- the scrollbar ----

bool Timeline_UIEventList::scrollOn(float speed) {
    Scrollbar* scrollbar = historyScrollbar.get();
    if (!scrollbar || scrollbar->value >= 1) return false;
    // Dividing by the element count turns elements per second into scrollbar range: 20 elements at
    // speed 2 move the bar by 0.1 in one second. An empty list reports true without moving, which
    // is why animate() tests for it first.
    if (!listElements.empty())
        scrollbar->setValue(scrollbar->value + speed * world().time().deltaTime /
                                                   static_cast<float>(listElements.size()));
    return true;
}

void Timeline_UIEventList::startMoveScrollbar() {
    // Two glides running at once would both advance the bar and double its speed.
    stopRoutine(move);
    move = startRoutine(glide());
}

Routine Timeline_UIEventList::glide() {
    if (!autoScrollbarMove || !gameObject().activeInHierarchy() || !historyScrollbar) {
        move = {};
        co_return;
    }
    // Two frames, so the new elements have their places.
    co_await nextFrame();
    co_await nextFrame();
    while (true) {
        Scrollbar* scrollbar = historyScrollbar.get();
        // Skips ahead so that only the last tenth is glided: with 50 elements at speed 1 that
        // takes about 5 seconds, however long the history is.
        if (scrollbar && scrollbar->value < 0.9f) scrollbar->setValue(0.9f);
        if (!scrollOn(scrollbarSpeed)) break;
        co_await nextFrame();
    }
    move = {};
}

void Timeline_UIEventList::AnimateScrollbar() {
    // A glide left running would lift the bar to 0.9 while the animation tries to start from 0.
    stopRoutine(move);
    move = {};
    startRoutine(animate());
}

Routine Timeline_UIEventList::animate() {
    // Without a scrollbar, or with nothing to scroll through, there is nothing to play: those
    // waiting for the end hear of it at once.
    if (!gameObject().activeInHierarchy() || !historyScrollbar) {
        // OnAnimationStart is not raised on this path, so a listener can get the end without a
        // start.
        OnAnimationEnd.Invoke();
        co_return;
    }
    for (int i = 0; i < 3; ++i) {
        if (Scrollbar* scrollbar = historyScrollbar.get()) scrollbar->setValue(0);
        co_await nextFrame();
    }
    co_await waitSeconds(scrollbarAnimationDelay);
    OnAnimationStart.Invoke();
    while (!listElements.empty() && scrollOn(scrollbarAnimationSpeed)) co_await nextFrame();
    OnAnimationEnd.Invoke();
}

// ---- the year text ----

Routine Timeline_UIEventList::followYearText() {
    while (true) {
        if (lockFrames > 0)
            --lockFrames;
        else
            actualizeYearsTextAndFakeScrollbar();
        co_await nextFrame();
    }
}

void Timeline_UIEventList::actualizeYearsTextAndFakeScrollbar() {
    Text* text = yearsText.get();
    const Timeline* known = timeline.get();
    // With hidden fillers the number of elements no longer matches the number of years, so no year
    // can be derived from the position.
    if (!text || !displayFillerEvents || !known) return;
    const float at = historyScrollbar ? historyScrollbar->value : 0.0f;
    // Adding 0.5 before the cut rounds to the nearest element: position 0.5 over 20 elements gives
    // 10, shown as 1509 for start year 1500 and no offset.
    const auto n = static_cast<std::int64_t>(at * static_cast<float>(listElements.size()) + 0.5f);
    text->text = std::to_string(static_cast<std::int64_t>(known->startYear) + n +
                                known->history.startYearOffset - 1);
}

}  // namespace corvel
