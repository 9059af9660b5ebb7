#include "corvel/services/SecondChance.hpp"

#include <algorithm>
#include <utility>

#include "corvel/flow/GameStateManager.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/presentation/ReignSummary.hpp"

namespace corvel {

thread_local SecondChance* SecondChance::instance = nullptr;
thread_local bool SecondChance::offersShown_ = true;

void SecondChance::awake() {
    instance = this;
    used = world().store().GetInt(usedKey, 0) != 0;
}

void SecondChance::onDestroy() {
    if (instance == this) instance = nullptr;
}

void SecondChance::offerSecondChance() {
    const valueManager* values = valueManager::instance;
    const C_LimitReached* limit = values ? values->limitBeingReached() : nullptr;
    if (!offered && (used || !videoReady || !offersShown_)) {
        endGame();
        return;
    }
    // One answer may take two values past their limits, or one value past one twice.
    if (limit) {
        ValueScript* value = nullptr;
        for (const Ref<ValueScript>& v : values->values)
            if (v && v->identifier == limit->identifier && v->gameObject().name == limit->valueName)
                value = v.get();
        const bool known = std::any_of(reached_.begin(), reached_.end(), [&](const Reached& r) {
            return r.value.get() == value && r.limit.atMax == limit->atMax;
        });
        if (!known) reached_.push_back({value, *limit});
    }
    showCauses();
    if (offered) return;
    offered = true;
    if (offerPanel) offerPanel->SetActive(true);
    OnOffer.Invoke();
}

void SecondChance::watchVideo() {
    if (!offered || watching) return;
    watching = true;
    videoReady = false;
    OnWatch.Invoke();
}

void SecondChance::declineSecondChance() {
    if (!offered) return;
    closeOffer();
    OnDeclined.Invoke();
    GameStateManager* manager = GameStateManager::instance;
    if (!manager) {
        logWarning(
            "Corvel warning (SecondChance): the scene has no game state manager; the "
            "reign can not end.");
        return;
    }
    for (const Reached& r : reached_) manager->gameOverCauses.push_back(r.limit);
    reached_.clear();
    // The answer that reached the limit has been counted as a swipe since; the game over's
    // readers count that answer on top, as it would have come inside it.
    if (manager->swipeCounter > 0) --manager->swipeCounter;
    manager->executeGameover();
}

void SecondChance::videoLoaded() {
    videoReady = true;
}

void SecondChance::restoreReign() {
    if (!offered) return;
    // Spent before the values move, so a boost past the other limit ends the reign.
    used = true;
    world().store().SetInt(usedKey, 1);
    closeOffer();
    const std::vector<Reached> reached = std::exchange(reached_, {});
    for (const Reached& r : reached)
        if (ValueScript* value = r.value.get())
            value->setValue(r.limit.atMax ? r.limit.limit - boost : r.limit.limit + boost);
    OnRestored.Invoke();
}

void SecondChance::videoClosed() {
    // Closed before its reward: the offer was taken and spent.
    if (offered && watching) declineSecondChance();
}

void SecondChance::newReign() {
    used = false;
    world().store().SetInt(usedKey, 0);
}

void SecondChance::endGame() {
    if (GameStateManager* manager = GameStateManager::instance) {
        manager->executeGameover();
        return;
    }
    logWarning(
        "Corvel warning (SecondChance): the scene has no game state manager; the "
        "reign can not end.");
}

void SecondChance::closeOffer() {
    offered = false;
    watching = false;
    if (offerPanel) offerPanel->SetActive(false);
}

void SecondChance::showCauses() {
    if (!causeText) return;
    causeText->text.clear();
    for (const Reached& r : reached_)
        causeText->text += (causeText->text.empty() ? "" : "\n") + limitReachedText(r.limit);
}

}  // namespace corvel
