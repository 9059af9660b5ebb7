/*
 * Keeps one ad at a time, rewarded or interstitial, and offers it through a button. The first
 * request comes a frame after start; the ad's events then switch the button on, fire the hooks
 * and, after a closing, load the next ad. A successful showing withdraws the offer until that load
 * arrives.
 */
#include "corvel/services/PlayLumenAd.hpp"

#include "corvel/platform/Log.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/services/AdsSwitch.hpp"

namespace corvel {

bool PlayLumenAd::GetSavedEnable() {
    return loadAdsSwitch(enabledKey);
}

void PlayLumenAd::SetEnableAndSave(bool enable) {
    adsSaveEnabled = enable;
    saveAdsSwitch(enabledKey, enable);
}

void PlayLumenAd::start() {
    setButton(false);
    if (Button* button = watchAdButton.get()) {
        const Ref<PlayLumenAd> self = this;
        // The button may outlive this component: a click after its destruction does nothing.
        button->onClick.AddListener([self] {
            if (PlayLumenAd* ads = self.get()) ads->showRewardedAd();
        });
    }
    startRoutine(availability());
    adsSaveEnabled = GetSavedEnable();
    if (!AdServiceStandIn::instance) logWarning("Lumen Ads is not enabled.");
}

Routine PlayLumenAd::availability() {
    // start reads the saved switch only after launching this routine. Waiting a frame makes sure
    // the test below sees the loaded value.
    co_await nextFrame();
    if (AdServiceStandIn::instance && adsSaveEnabled) {
        requestAd();
        co_return;
    }
    onAdNotAvailable.Invoke();
}

void PlayLumenAd::requestAd() {
    AdServiceStandIn* network = AdServiceStandIn::instance;
    if (!network) return;
    // The ad is created and subscribed to once and then loaded again and again. Kind and placement
    // are fixed at that moment; changing rewardedAd later makes showAd ask for a kind this ad is
    // not, and nothing is shown.
    if (!ad_) {
        ad_ =
            network->createAd(rewardedAd ? AdKind::rewardedVideo : AdKind::interstitial, placement);
        adSubscription_ = ad_->listeners.subscribe([this](const AdEvent& event) { handle(event); });
    }
    network->load(*ad_, {});
}

void PlayLumenAd::handle(const AdEvent& event) {
    switch (event.type) {
        case AdEventType::loaded:
            advertisementAvailable = true;
            advertisementTested = true;
            setButton(true);
            onAdAvailable.Invoke();
            break;
        case AdEventType::failedToLoad:
            advertisementAvailable = false;
            advertisementTested = true;
            onAdNotAvailable.Invoke();
            break;
        case AdEventType::rewarded:
            // Only noted here. The outcome is reported on closing: success if a reward came before
            // it, failure if not.
            rewarded_ = true;
            break;
        case AdEventType::closed:
            if (ad_ && ad_->kind == AdKind::rewardedVideo) {
                if (rewarded_)
                    onAdSuccess.Invoke();
                else
                    onAdFail.Invoke();
            }
            rewarded_ = false;
            // The same ad object is loaded again, so an offer follows each closing without a call
            // from outside.
            requestAd();
            break;
        case AdEventType::opening:
        case AdEventType::started:
        case AdEventType::leftApplication:
            break;
    }
}

void PlayLumenAd::showAd() {
    if (rewardedAd)
        showRewardedAd();
    else
        showDefaultAd();
}

void PlayLumenAd::showRewardedAd() {
    showIfLoaded(AdKind::rewardedVideo);
}

void PlayLumenAd::showDefaultAd() {
    showIfLoaded(AdKind::interstitial);
}

void PlayLumenAd::showIfLoaded(AdKind kind) {
    AdServiceStandIn* network = AdServiceStandIn::instance;
    if (!network || !ad_ || ad_->kind != kind || !ad_->isLoaded()) return;
    // A refused showing leaves the button and the offer as they were.
    if (!network->show(*ad_)) return;
    // One showing per loaded ad: the offer comes back with the next load.
    advertisementAvailable = false;
    rewarded_ = false;
    setButton(false);
}

void PlayLumenAd::setButton(bool interactable) {
    if (Button* button = watchAdButton.get()) button->interactable = interactable;
}

void PlayLumenAd::onDestroy() {
    if (!ad_) return;
    if (AdServiceStandIn* network = AdServiceStandIn::instance) network->destroyAd(*ad_);
}

}  // namespace corvel
