/*
 * Carries ad requests to the advertising service and its events back to the configured hooks.
 * awake has to load the player's switch before start, which initializes the service, joins the
 * shared rewarded video and makes the first requests. Each load takes a fresh request built from
 * the current targeting, and the answer returns through a guarded listener to the handler of its
 * kind. A failed load only marks a retry there; update carries it out. The banner is shared
 * between instances, while the interstitial and the retry counts belong to one component.
 */
#include "corvel/services/PlayAdMob.hpp"

#include <chrono>

#include "corvel/platform/EnumName.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/services/AdsSwitch.hpp"

namespace corvel {

thread_local std::shared_ptr<AdView> PlayAdMob::bannerView;

namespace {

// The service's test-device identifier of a simulator.
const std::string kSimulatorDevice = "SIMULATOR";

// Unknown, and a value outside the enum, both give "unknown". Leaving the field out of a request
// is decided by the enable flag, not here.
std::string genderName(AdGender gender) {
    switch (gender) {
        case AdGender::Male:
            return "male";
        case AdGender::Female:
            return "female";
        case AdGender::Unknown:
            break;
    }
    return "unknown";
}

bool isDate(int year, int month, int day) {
    // The ranges are checked before the casts because a negative number would turn into a huge
    // unsigned one, and the chrono types do not keep values beyond their small range. What is left
    // for ok() is the length of the month: 2001-02-29 passes this line and fails there.
    if (month < 1 || month > 12 || day < 1 || day > 31) return false;
    return std::chrono::year_month_day(std::chrono::year(year),
                                       std::chrono::month(static_cast<unsigned>(month)),
                                       std::chrono::day(static_cast<unsigned>(day)))
        .ok();
}

// Four digits at least, as dates are written.
std::string dateText(int year, int month, int day) {
    // One digit gets a leading zero: 7 becomes "07", 12 stays "12".
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    std::string y = std::to_string(year);
    // Year 87 becomes "0087". A negative year is left as it is, since zeros would land before its
    // minus sign.
    if (year >= 0 && y.size() < 4) y.insert(0, 4 - y.size(), '0');
    return y + "-" + two(month) + "-" + two(day);
}

}  // namespace

// ---- the player's switch ----

bool PlayAdMob::GetSavedEnable() {
    // Reads the store each time and leaves adsSaveEnabled alone; awake is what copies the result
    // into the field.
    return loadAdsSwitch(enabledKey);
}

void PlayAdMob::SetEnableAndSave(bool enable) {
    // The field takes effect at once for later loads, the store for later sessions. Ads already
    // loaded or on screen are not touched, and turning the switch on requests nothing by itself.
    adsSaveEnabled = enable;
    saveAdsSwitch(enabledKey, enable);
}

// ---- lifecycle ----

void PlayAdMob::awake() {
    adsSaveEnabled = GetSavedEnable();
}

// Wraps a handler of this class into the function the service calls. The component is captured as
// a Ref and looked up on every event, so the wrapper never holds a bare pointer to it.
std::function<void(const AdEvent&)> PlayAdMob::listener(
    void (PlayAdMob::*handler)(const AdEvent&)) {
    const Ref<PlayAdMob> self = this;
    // The service may outlive this component: a call after its destruction does nothing.
    return [self, handler](const AdEvent& event) {
        if (PlayAdMob* ads = self.get()) (ads->*handler)(event);
    };
}

void PlayAdMob::start() {
    // With the switch off, the service is neither initialized nor joined here, so
    // ShowRewardBasedVideo of this component keeps answering that the video is not ready.
    if (!adsSaveEnabled) return;
    AdServiceStandIn* service = AdServiceStandIn::instance;
    if (!service) {
        mPrint("No advertising service in the scene.");
        return;
    }
    service->pauseOnBackground = true;
    service->initialize(ids.appID_ANDROID);
    // The join comes before any request below, so that the events of the first video load already
    // find this component listening.
    service->joinRewardedVideo(this, gameObject().path(),
                               listener(&PlayAdMob::handleRewardBasedVideo));
    joinedRewardBasedVideo_ = true;
    // Handlers of this hook run before the start requests, so targeting or keywords they set still
    // go into those requests.
    generalEvents.OnInitialization.Invoke();
    if (bannerConfiguration.requestAtStart) RequestBanner();
    if (interstitialConfiguration.requestAtStart) RequestInterstitial();
    if (rewardBasedVideoConfiguration.requestAtStart) RequestRewardBasedVideo();
}

void PlayAdMob::update() {
    // Runs in the frame after a failure was noted, outside the service's callback. A request
    // destroys and replaces the ad, which must not happen while that ad is still reporting its
    // failure.
    runDueRetries();
}

void PlayAdMob::onDestroy() {
    AdServiceStandIn* service = AdServiceStandIn::instance;
    // Nothing of this component may be called once it is gone.
    if (service && joinedRewardBasedVideo_) service->leaveRewardedVideo(this);
    joinedRewardBasedVideo_ = false;
    if (bannerView) {
        // The ad is handed over by reference, so the service has to be done with it before the
        // pointer is dropped. Without a service only the pointer goes.
        if (service) service->destroyAd(*bannerView);
        bannerView.reset();
    }
    if (interstitial) {
        if (service) service->destroyAd(*interstitial);
        interstitial.reset();
    }
}

// ---- requests ----

AdSize PlayAdMob::getAdSize(E_AdSize size) {
    // Sizes are width by height. SMART_BANNER and any number outside the enum leave the switch and
    // get 0 by 50.
    switch (size) {
        case BANNER:
            return {320, 50};
        case LARGE_BANNER:
            return {320, 100};
        case MEDIUM_RECTANGLE:
            return {300, 250};
        case FULL_BANNER:
            return {468, 60};
        case LEADERBOARD:
            return {728, 90};
        case SMART_BANNER:
            break;
    }
    return {0, 50};
}

void PlayAdMob::SetGender(bool enable, AdGender gender) {
    targetAudience.genderConfig.enable = enable;
    targetAudience.genderConfig.gender = gender;
}

void PlayAdMob::SetBirthday(bool enable, int day, int month, int year) {
    // Nothing is checked here: an impossible date is stored and only dropped, with a line in the
    // debug list, when a request is built. Mind the order day, month, year, which is the reverse
    // of isDate and dateText.
    C_Birthday& birthday = targetAudience.birthday;
    birthday.enable = enable;
    birthday.day = day;
    birthday.month = month;
    birthday.year = year;
}

// Builds a new request from the settings as they are now, so a change reaches the next load and
// not an ad already loaded. Each targeting entry is sent only when its enable flag is set.
AdRequest PlayAdMob::CreateAdRequest() {
    AdRequest request;
    if (testConfiguration.testDevicesEnabled) {
        request.testDevices.push_back(kSimulatorDevice);
        for (const std::string& device : testConfiguration.testDevices)
            request.testDevices.push_back(device);
    }
    request.keywords = keyWords;
    const C_TargetAudience& audience = targetAudience;
    if (audience.genderConfig.enable) request.gender = genderName(audience.genderConfig.gender);
    if (const C_Birthday& b = audience.birthday; b.enable) {
        // The service would throw on a date that does not exist.
        if (isDate(b.year, b.month, b.day))
            request.birthday = dateText(b.year, b.month, b.day);
        else
            mPrint("Birthday " + std::to_string(b.year) + "-" + std::to_string(b.month) + "-" +
                   std::to_string(b.day) + " is not a date; it is not set.");
    }
    // An entry that is not enabled is left out, which differs from an enabled "no": that one is
    // sent as "false". This tag has its own field, while the consent tag and the rating travel as
    // extras.
    if (audience.TagForChildDirectedTreatment.enable)
        request.childDirected =
            audience.TagForChildDirectedTreatment.yesNo == yes ? "true" : "false";
    if (audience.tag_for_under_age_of_consent.enable)
        request.extras.push_back(
            {"tag_for_under_age_of_consent",
             audience.tag_for_under_age_of_consent.yesNo == yes ? "true" : "false"});
    if (audience.max_ad_content_rating.enable) {
        const std::string rating = memberName(audience.max_ad_content_rating.max_ad_content_rating);
        request.extras.push_back({"max_ad_content_rating", rating});
        mPrint("max_ad_content_rating:'" + rating + "'.");
    }
    return request;
}

void PlayAdMob::RequestBanner() {
    mPrint("RequestBanner");
    AdServiceStandIn* service = AdServiceStandIn::instance;
    // The old banner goes first, even when no new one can be made. As the pointer is shared, this
    // also replaces a banner requested by another instance on the thread.
    if (bannerView) {
        if (service) service->destroyAd(*bannerView);
        bannerView.reset();
    }
    if (!service) return;
    bannerView =
        service->createAd(AdKind::banner, ids.banner_adUnitID_ANDROID,
                          getAdSize(bannerConfiguration.adSize), bannerConfiguration.adPosition);
    // Listening starts before the load, so that no event of it can be missed.
    bannerView->listeners.add(this, gameObject().path(), listener(&PlayAdMob::handleBanner));
    // With the switch off the banner object still exists but stays empty; only the load is
    // skipped.
    if (adsSaveEnabled) service->load(*bannerView, CreateAdRequest());
}

void PlayAdMob::RequestInterstitial() {
    mPrint("RequestInterstitial");
    AdServiceStandIn* service = AdServiceStandIn::instance;
    // An interstitial that is loaded but not yet shown is thrown away too, so a second request
    // before showing costs the first ad.
    if (interstitial) {
        if (service) service->destroyAd(*interstitial);
        interstitial.reset();
    }
    if (!service) return;
    interstitial = service->createAd(AdKind::interstitial, ids.Interstitial_adUnitID_ANDROID);
    interstitial->listeners.add(this, gameObject().path(),
                                listener(&PlayAdMob::handleInterstitial));
    if (adsSaveEnabled) service->load(*interstitial, CreateAdRequest());
}

void PlayAdMob::RequestRewardBasedVideo() {
    mPrint("RequestRewardBasedVideo");
    AdServiceStandIn* service = AdServiceStandIn::instance;
    if (!adsSaveEnabled || !service) return;
    // The rewarded video belongs to the service and is reused: a request only sets its unit and
    // loads it again. No listener is added here, since start has joined once for all loads.
    AdView& video = service->rewardedVideo();
    video.adUnitId = ids.RewardBasedVideo_adUnitID_ANDROID;
    service->load(video, CreateAdRequest());
}

// ---- showing and destroying ----

void PlayAdMob::ShowInterstitial() {
    mPrint("ShowInterstitial");
    AdServiceStandIn* service = AdServiceStandIn::instance;
    // The player's switch is not asked here: an ad loaded before it was turned off can still be
    // shown.
    if (service && interstitial && interstitial->isLoaded())
        service->show(*interstitial);
    else
        mPrint("Interstitial is not ready yet");
}

void PlayAdMob::ShowRewardBasedVideo() {
    mPrint("ShowRewardBasedVideo");
    AdServiceStandIn* service = AdServiceStandIn::instance;
    // An instance that has not joined does not show the video, because its own handler would not
    // hear of the reward.
    if (service && joinedRewardBasedVideo_ && service->rewardedVideo().isLoaded())
        service->show(service->rewardedVideo());
    else
        mPrint("Reward based video ad is not ready yet");
}

void PlayAdMob::DestroyBanner() {
    mPrint("DestroyBanner");
    // Calling this without a banner is harmless and leaves just the line above in the debug list.
    if (!bannerView) return;
    if (AdServiceStandIn* service = AdServiceStandIn::instance) service->destroyAd(*bannerView);
    bannerView.reset();
}

void PlayAdMob::DestroyInterstitial() {
    mPrint("DestroyInterstitial");
    if (!interstitial) return;
    if (AdServiceStandIn* service = AdServiceStandIn::instance) service->destroyAd(*interstitial);
    interstitial.reset();
}

// ---- callbacks ----

void PlayAdMob::handleFailure(const std::string& prefix, const std::string& message,
                              const C_Error_Events& errors, bool retryOnLoadFail, Retry& retry) {
    // The order is fixed: the general hook, the failure hook of this kind, then at most one hook
    // for the error code. The code has to match exactly; other messages reach only the first two.
    mPrint(prefix + " event received with message: " + message);
    generalEvents.OnError.Invoke();
    errors.OnAdFailesToLoad.Invoke();
    if (message == "ERROR_CODE_INTERNAL_ERROR")
        errors.OnINTERNAL_ERROR.Invoke();
    else if (message == "ERROR_CODE_INVALID_REQUEST")
        errors.OnINVALID_REQUEST.Invoke();
    else if (message == "ERROR_CODE_NETWORK_ERROR")
        errors.OnNETWORK_ERROR.Invoke();
    else if (message == "ERROR_CODE_NO_FILL")
        errors.OnNO_FILL.Invoke();
    // Without retries the count stays untouched, so it counts only failures that could have led to
    // one.
    if (!retryOnLoadFail) return;
    ++retry.failures;
    // With a maximum of 3, failures 1 and 2 each mark a retry and failure 3 prints the line and
    // stops, which makes three loads in all. Later failures end here silently. With a maximum of 0
    // there is no retry and no line.
    if (retry.failures >= maxLoadFailuresInRow) {
        if (retry.failures == maxLoadFailuresInRow)
            mPrint("No more retries after " + std::to_string(retry.failures) +
                   " failed loads in a row.");
        return;
    }
    retry.due = true;
}

void PlayAdMob::runDueRetries() {
    // The flag is cleared before the request. If that load fails at once, the flag it sets
    // survives for the next frame instead of being wiped afterwards.
    if (std::exchange(bannerRetry_.due, false)) RequestBanner();
    if (std::exchange(interstitialRetry_.due, false)) RequestInterstitial();
    if (std::exchange(videoRetry_.due, false)) RequestRewardBasedVideo();
}

void PlayAdMob::handleBanner(const AdEvent& event) {
    switch (event.type) {
        case AdEventType::loaded:
            // A success ends the row, so the next failure counts as the first again and retries
            // are possible once more.
            bannerRetry_.failures = 0;
            mPrint("HandleAdLoaded event received");
            eventsBanner.OnAdLoaded.Invoke();
            break;
        case AdEventType::failedToLoad:
            handleFailure("HandleFailedToReceiveAd", event.message, eventsBanner.errorEvents,
                          bannerConfiguration.retryOnLoadFail, bannerRetry_);
            break;
        case AdEventType::opening:
            mPrint("HandleAdOpened event received");
            eventsBanner.OnAdOpened.Invoke();
            break;
        case AdEventType::closed:
            mPrint("HandleAdClosed event received");
            eventsBanner.OnAdClosed.Invoke();
            break;
        case AdEventType::leftApplication:
            mPrint("HandleAdLeftApplication event received");
            eventsBanner.OnAdLeftApplication.Invoke();
            break;
        // Neither concerns a banner. They are named instead of caught by a default, so a compiler
        // can warn when a new event type has no case.
        case AdEventType::started:
        case AdEventType::rewarded:
            break;
    }
}

void PlayAdMob::handleInterstitial(const AdEvent& event) {
    switch (event.type) {
        case AdEventType::loaded:
            interstitialRetry_.failures = 0;
            mPrint("HandleInterstitialLoaded event received");
            eventsInterstitial.OnInterstitialLoaded.Invoke();
            break;
        case AdEventType::failedToLoad:
            handleFailure("HandleInterstitialFailedToLoad", event.message,
                          eventsInterstitial.errorEvents, interstitialConfiguration.retryOnLoadFail,
                          interstitialRetry_);
            break;
        case AdEventType::opening:
            mPrint("HandleInterstitialOpened event received");
            eventsInterstitial.OnInterstitialOpened.Invoke();
            break;
        case AdEventType::closed:
            mPrint("HandleInterstitialClosed event received");
            // No further interstitial is requested on closing; whoever wants one calls
            // RequestInterstitial, for example from this hook.
            eventsInterstitial.OnInterstitialClosed.Invoke();
            break;
        case AdEventType::leftApplication:
            mPrint("HandleInterstitialLeftApplication event received");
            eventsInterstitial.OnInterstitialLeftApplication.Invoke();
            break;
        case AdEventType::started:
        case AdEventType::rewarded:
            break;
    }
}

void PlayAdMob::handleRewardBasedVideo(const AdEvent& event) {
    C_Events_RewardBasedVideo& events = eventsRewardBasedVideo;
    switch (event.type) {
        case AdEventType::loaded:
            videoRetry_.failures = 0;
            mPrint("HandleRewardBasedVideoLoaded event received");
            events.HandleRewardBasedVideoLoaded.Invoke();
            break;
        case AdEventType::failedToLoad:
            handleFailure("HandleRewardBasedVideoFailedToLoad", event.message, events.errorEvents,
                          rewardBasedVideoConfiguration.retryOnLoadFail, videoRetry_);
            break;
        case AdEventType::opening:
            mPrint("HandleRewardBasedVideoOpened event received");
            events.OnRewardBasedVideoOpened.Invoke();
            break;
        case AdEventType::started:
            mPrint("HandleRewardBasedVideoStarted event received");
            events.OnRewardBasedVideoStarted.Invoke();
            break;
        case AdEventType::rewarded:
            mPrint("HandleRewardBasedVideoRewarded event received for " +
                   floatText(static_cast<float>(event.rewardAmount)) + " " + event.rewardType);
            // The hook carries no arguments: amount and type appear only in the line above.
            events.OnRewardBasedVideoRewarded.Invoke();
            break;
        case AdEventType::closed:
            mPrint("HandleRewardBasedVideoClosed event received");
            events.OnRewardBasedVideoClosed.Invoke();
            // Comes after the hook, so a handler that turns the player's switch off there still
            // prevents this load.
            if (rewardBasedVideoConfiguration.loadNextAfterClosed) RequestRewardBasedVideo();
            break;
        case AdEventType::leftApplication:
            mPrint("HandleRewardBasedVideoLeftApplication event received");
            events.OnRewardBasedVideoLeftApplication.Invoke();
            break;
    }
}

// ---- the debug list ----

void PlayAdMob::mPrint(const std::string& message) {
    outputMessages.push_back(message);
    // The oldest lines are dropped from the front: with 21 lines one goes and the newest 20 stay.
    if (outputMessages.size() > kMaxMessages)
        outputMessages.erase(outputMessages.begin(),
                             outputMessages.end() - static_cast<std::ptrdiff_t>(kMaxMessages));
    // The text is put together anew from the whole list, so dropped lines vanish from the screen
    // as well. Without a text widget the list is kept all the same.
    if (Text* text = testConfiguration.debugOutput.get()) {
        std::string shown;
        for (std::size_t i = 0; i < outputMessages.size(); ++i)
            shown += (i ? "\n" : "") + outputMessages[i];
        text->text = shown;
    }
}

}  // namespace corvel
