/*
 * Recomputes the screen's ratio each update and, when a different entry is selected, places its
 * elements, then fires the entry's hook and the general one.
 */
#include "corvel/presentation/RatioHandler.hpp"

#include "corvel/platform/World.hpp"
#include "corvel/presentation/Placement.hpp"

namespace corvel {

void RatioHandler::start() {
    ratioIndex = -1;
    checkRatio();
}

void RatioHandler::update() {
    const Input& input = world().input();
    res = {input.screenWidth(), input.screenHeight()};
    if (res.y > 0) ratio = static_cast<float>(res.x) / static_cast<float>(res.y);
    checkRatio();
}

std::int32_t RatioHandler::selectedIndex() const {
    std::int32_t found = -1;
    // No early exit, so the last match wins: with thresholds 0.5, 1.0 and 1.5, a ratio of 1.5
    // gives index 1, as equality does not count.
    for (std::size_t i = 0; i < ratioEvents.size(); ++i)
        if (ratioEvents[i].ratio < ratio) found = static_cast<std::int32_t>(i);
    return found;
}

void RatioHandler::checkRatio() {
    if (res == old_res && ratioIndex != -1) return;
    old_res = res;
    ratioIndex = selectedIndex();
    // `oldRatioIndex` survives a spell with no selection, so returning to the same entry fires
    // nothing: its placement was never replaced.
    if (ratioIndex == -1 || ratioIndex == oldRatioIndex) return;
    // Placing runs no hooks; the entry's own hook copies its calls before making them.
    const std::size_t selected = static_cast<std::size_t>(ratioIndex);
    for (const auto& modification : ratioEvents[selected].transformModifications)
        placeElement(modification.target, modification.position, modification.scale, "RatioHandler",
                     gameObject());
    ratioEvents[selected].OnThisRatioSelected.Invoke();
    oldRatioIndex = ratioIndex;
    OnRatioChange.Invoke();
}

}  // namespace corvel
