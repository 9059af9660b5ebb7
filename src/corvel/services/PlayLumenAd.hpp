#pragma once

#include <boost/describe.hpp>
#include <memory>
#include <string>

#include "corvel/cards/EventScript.hpp"
#include "corvel/platform/AdServiceStandIn.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// The adapter of a second ad network that offers one video under `placement`. It shares the
// player's ads switch "adsEnabled". Without the network (no ad service in the scene) it warns
// at start, keeps its watch-ad button off, tells the scene once that no ad is available, and
// its show operations do nothing.
//
// With the service, it loads its own ad one frame after start (a rewarded video with
// rewardedAd, otherwise a default one) when the player allows ads: a loaded ad turns the
// button on (the button starts showRewardedAd) and fires onAdAvailable, a failed load fires
// onAdNotAvailable. A rewarded video closed after its reward fires onAdSuccess, closed before
// it onAdFail; then the next ad is loaded.
class PlayLumenAd : public Component {
public:
    static constexpr const char* placement = "rewardedVideo";

    mEvent onAdAvailable;
    mEvent onAdNotAvailable;
    mEvent onAdSuccess;
    mEvent onAdFail;
    // Kept for the scene's wiring of the two cases; the network's hooks carry the effects.
    EventScript::resultModifier valueIfAvailable;
    EventScript::resultModifier valueIfNotAvailable;
    Ref<Button> watchAdButton;
    bool rewardedAd = true;

    // Run-time state, printable.
    bool adsSaveEnabled = true;
    bool advertisementAvailable = false;
    bool advertisementTested = false;

    bool GetSavedEnable();
    void SetEnableAndSave(bool enable);
    void showAd();
    void showRewardedAd();
    void showDefaultAd();

    void start() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(PlayLumenAd, (),
                         (onAdAvailable, onAdNotAvailable, onAdSuccess, onAdFail, valueIfAvailable,
                          valueIfNotAvailable, watchAdButton, rewardedAd, adsSaveEnabled,
                          advertisementAvailable, advertisementTested, SetEnableAndSave, showAd,
                          showRewardedAd, showDefaultAd),
                         (), ())

private:
    Routine availability();
    void requestAd();
    void handle(const AdEvent& event);
    void showIfLoaded(AdKind kind);
    void setButton(bool interactable);

    const std::string enabledKey = "adsEnabled";
    std::shared_ptr<AdView> ad_;
    // Nothing of this component is called once it is gone.
    Subscription adSubscription_;
    bool rewarded_ = false;
};

}  // namespace corvel
