#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <map>
#include <optional>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Object.hpp"
#include "corvel/platform/Resources.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/story/Timeline.hpp"

namespace corvel {

// The history as a scrolling strip, one element per year index from 0 to the highest year,
// fillers for years without an event. Elements are only appended (before the strip's fixed
// trailing elements); new years make the scrollbar glide to the end, and on request an
// animation scrolls through the whole history. A text shows the calendar year at the
// scrollbar's position. A strip holds at most kMaxStripYears year elements.
class Timeline_UIEventList : public Component {
public:
    // More years than a strip can be scrolled through: a stored history that reaches further
    // shows its first years only, with a warning.
    static constexpr std::int64_t kMaxStripYears = 1000;

    TemplateRef UITemplate;           // one year; must carry a Timeline_UIItem
    Ref<Scrollbar> historyScrollbar;  // 0 = first year, 1 = last
    Ref<Text> yearsText;
    bool autoScrollbarMove = true;
    float scrollbarSpeed = 1;           // elements per second
    float scrollbarAnimationDelay = 2;  // seconds of game time
    float scrollbarAnimationSpeed = 2;  // elements per second
    bool displayFillerEvents = true;
    std::int32_t nrOfPostFillers = 4;  // fixed trailing elements that stay last
    mEvent OnAnimationStart;
    mEvent OnAnimationEnd;
    std::vector<Ref<SceneObject>> listElements;

    void ActualizeUIList();
    // The element, or nullptr when none is made (a hidden filler, a template without display).
    SceneObject* CreateEvent(const std::optional<Timeline::C_TimelineData>& historyEvent);
    void startMoveScrollbar();
    void AnimateScrollbar();
    void actualizeYearsTextAndFakeScrollbar();
    void OnTimelinechanged();
    void OnTimelineCleared();

    void start() override;

    BOOST_DESCRIBE_CLASS(Timeline_UIEventList, (),
                         (UITemplate, historyScrollbar, yearsText, autoScrollbarMove,
                          scrollbarSpeed, scrollbarAnimationDelay, scrollbarAnimationSpeed,
                          displayFillerEvents, nrOfPostFillers, OnAnimationStart, OnAnimationEnd,
                          listElements, ActualizeUIList, startMoveScrollbar, AnimateScrollbar,
                          actualizeYearsTextAndFakeScrollbar, OnTimelinechanged, OnTimelineCleared),
                         (), ())

private:
    Routine glide();
    Routine animate();
    Routine followYearText();
    // Moves the scrollbar on by speed elements per second; false once it has reached the end.
    bool scrollOn(float speed);

    Ref<Timeline> timeline;
    // Left when this list is destroyed; the timeline may outlive its display.
    Subscription changeSubscription_, clearedSubscription_;
    RoutineHandle move;
    std::int32_t lockFrames = 0;
    // In 64 bits, so a history that reaches the highest 32-bit year still ends the loop.
    std::int64_t lastActualizedYear = 0;
    std::map<std::int64_t, Ref<SceneObject>> timelineDictionary;
    bool capReported_ = false;
};

}  // namespace corvel
