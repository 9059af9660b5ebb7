/*
 * Holds the settings, hooks and run-time state of the advertising component in small nested
 * structs, one group per concern. Each struct is described with Boost.Describe, so its members can
 * be reached by name as well as from code. Settings are read when they are needed, mostly at the
 * moment of a request, so they may change while the game runs. Hooks are grouped by kind of ad,
 * and each group carries its own set of error hooks. The private part keeps what has to survive
 * between a callback and the next frame.
 */
#pragma once

#include <boost/describe.hpp>
#include <memory>
#include <string>
#include <vector>

#include "corvel/platform/AdServiceStandIn.hpp"
#include "corvel/platform/Hook.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/services/DescribedEvent.hpp"

namespace corvel {

// The game's adapter to the advertising service: builds requests with the configured
// targeting, requests, shows and destroys a banner, an interstitial and the shared rewarded
// video, and turns every callback of the service into a hook. The player's switch
// "adsEnabled" (scrambled) stops loads. Every step goes to a rolling list of 20 lines.
//
// A failed load is requested again (with retryOnLoadFail) on the next frame, never inside the
// failure callback, and not after maxLoadFailuresInRow failures in a row of that kind.
class PlayAdMob : public Component {
public:
    // The numbers are written out, so adding or moving an entry does not renumber the others. A
    // new size also needs a case in getAdSize, or it ends up with the size of SMART_BANNER.
    enum E_AdSize {
        BANNER = 0,
        LARGE_BANNER = 1,
        MEDIUM_RECTANGLE = 2,
        FULL_BANNER = 3,
        LEADERBOARD = 4,
        SMART_BANNER = 5
    };
    // Enumerators are listed a second time by hand; one missing here is unknown to Boost.Describe.
    BOOST_DESCRIBE_NESTED_ENUM(E_AdSize, BANNER, LARGE_BANNER, MEDIUM_RECTANGLE, FULL_BANNER,
                               LEADERBOARD, SMART_BANNER)
    enum E_max_ad_content_rating { G = 0, PG = 1, T = 2, MA = 3 };
    // CreateAdRequest sends the rating as text and not as a number, so the names matter here as
    // much as the values.
    BOOST_DESCRIBE_NESTED_ENUM(E_max_ad_content_rating, G, PG, T, MA)
    enum E_YES_NO { yes = 0, no = 1 };
    // yes is 0 and therefore what a zeroed value means; whether an answer is given at all is up to
    // the enable flag beside it.
    BOOST_DESCRIBE_NESTED_ENUM(E_YES_NO, yes, no)

    struct C_TestConfiguration {
        // May stay unset; the debug list is then kept without being displayed.
        Ref<Text> debugOutput;
        // On by default: requests then name the simulator and the devices below as test devices.
        // Turned off, neither is sent.
        bool testDevicesEnabled = true;
        std::vector<std::string> testDevices;
        BOOST_DESCRIBE_CLASS(C_TestConfiguration, (),
                             (debugOutput, testDevicesEnabled, testDevices), (), ())
    };
    struct C_GenderConfig {
        // Tells "send nothing" from "send unknown": with enable set and gender left at Unknown,
        // the request says "unknown".
        bool enable = false;
        AdGender gender = AdGender::Unknown;
        BOOST_DESCRIBE_CLASS(C_GenderConfig, (), (enable, gender), (), ())
    };
    // The default, 1985-01-01, is a valid date but is sent only once enable is set. The fields can
    // hold any numbers; the check comes with the request.
    struct C_Birthday {
        bool enable = false;
        int day = 1;
        int month = 1;
        int year = 1985;
        BOOST_DESCRIBE_CLASS(C_Birthday, (), (enable, day, month, year), (), ())
    };
    // Gives three states: not enabled sends nothing, enabled with yes sends "true", enabled with
    // no sends "false".
    struct C_EN_YES_NO {
        bool enable = false;
        E_YES_NO yesNo = yes;
        BOOST_DESCRIBE_CLASS(C_EN_YES_NO, (), (enable, yesNo), (), ())
    };
    struct C_max_ad_content_rating {
        bool enable = false;
        E_max_ad_content_rating max_ad_content_rating = G;
        BOOST_DESCRIBE_CLASS(C_max_ad_content_rating, (), (enable, max_ad_content_rating), (), ())
    };
    // Read afresh for each request. A change therefore needs a new request to have an effect.
    struct C_TargetAudience {
        C_GenderConfig genderConfig;
        C_Birthday birthday;
        C_EN_YES_NO TagForChildDirectedTreatment;
        C_EN_YES_NO tag_for_under_age_of_consent;
        C_max_ad_content_rating max_ad_content_rating;
        BOOST_DESCRIBE_CLASS(C_TargetAudience, (),
                             (genderConfig, birthday, TagForChildDirectedTreatment,
                              tag_for_under_age_of_consent, max_ad_content_rating),
                             (), ())
    };
    // The shipped identifiers are placeholders; the real ones are configuration.
    struct C_IDS {
        // The application identifier is handed over once, in start, while the unit identifiers are
        // read at every request. A changed unit thus counts from the next request on, a changed
        // application not.
        std::string appID_ANDROID = "ca-app-pub-test~android";
        std::string banner_adUnitID_ANDROID = "test-banner-android";
        std::string Interstitial_adUnitID_ANDROID = "test-interstitial-android";
        std::string RewardBasedVideo_adUnitID_ANDROID = "test-rewarded-android";
        std::string appID_IPHONE = "ca-app-pub-test~iphone";
        std::string banner_adUnitID_IPHONE = "test-banner-iphone";
        std::string Interstitial_adUnitID_IPHONE = "test-interstitial-iphone";
        std::string RewardBasedVideo_adUnitID_IPHONE = "test-rewarded-iphone";
        BOOST_DESCRIBE_CLASS(C_IDS, (),
                             (appID_ANDROID, banner_adUnitID_ANDROID, Interstitial_adUnitID_ANDROID,
                              RewardBasedVideo_adUnitID_ANDROID, appID_IPHONE,
                              banner_adUnitID_IPHONE, Interstitial_adUnitID_IPHONE,
                              RewardBasedVideo_adUnitID_IPHONE),
                             (), ())
    };
    // Size and position are fixed when the banner is created, so a change shows only after another
    // RequestBanner.
    struct C_BannerConfig {
        E_AdSize adSize = SMART_BANNER;
        AdPosition adPosition = AdPosition::Top;
        // Has an effect only if start finds the player's switch on and a service present.
        bool requestAtStart = false;
        bool retryOnLoadFail = false;
        BOOST_DESCRIBE_CLASS(C_BannerConfig, (),
                             (adSize, adPosition, requestAtStart, retryOnLoadFail), (), ())
    };
    struct C_InterstitialConfig {
        bool requestAtStart = false;
        bool retryOnLoadFail = false;
        BOOST_DESCRIBE_CLASS(C_InterstitialConfig, (), (requestAtStart, retryOnLoadFail), (), ())
    };
    struct C_RewardBasedVideoConfig {
        bool requestAtStart = false;
        bool retryOnLoadFail = false;
        // Loads the next video after each closing, whether or not a reward was earned.
        bool loadNextAfterClosed = false;
        BOOST_DESCRIBE_CLASS(C_RewardBasedVideoConfig, (),
                             (requestAtStart, retryOnLoadFail, loadNextAfterClosed), (), ())
    };
    // OnInitialization fires in start after the service has been initialized and joined, and not
    // at all with the switch off. OnError fires for a failed load of any of the three kinds.
    struct C_GeneralEvents {
        mDescribedEvent OnInitialization, OnError;
        BOOST_DESCRIBE_CLASS(C_GeneralEvents, (), (OnInitialization, OnError), (), ())
    };
    // OnAdFailesToLoad fires on every failure of its kind; the other four add the reason and fire
    // only for their exact error code.
    struct C_Error_Events {
        mDescribedEvent OnAdFailesToLoad, OnINTERNAL_ERROR, OnINVALID_REQUEST, OnNETWORK_ERROR,
            OnNO_FILL;
        BOOST_DESCRIBE_CLASS(C_Error_Events, (),
                             (OnAdFailesToLoad, OnINTERNAL_ERROR, OnINVALID_REQUEST,
                              OnNETWORK_ERROR, OnNO_FILL),
                             (), ())
    };
    struct C_Events_Banner {
        mDescribedEvent OnAdLoaded, OnAdOpened, OnAdLeftApplication, OnAdClosed;
        C_Error_Events errorEvents;
        BOOST_DESCRIBE_CLASS(C_Events_Banner, (),
                             (OnAdLoaded, OnAdOpened, OnAdLeftApplication, OnAdClosed, errorEvents),
                             (), ())
    };
    struct C_Events_Interstitial {
        mDescribedEvent OnInterstitialLoaded, OnInterstitialOpened, OnInterstitialLeftApplication,
            OnInterstitialClosed;
        C_Error_Events errorEvents;
        BOOST_DESCRIBE_CLASS(C_Events_Interstitial, (),
                             (OnInterstitialLoaded, OnInterstitialOpened,
                              OnInterstitialLeftApplication, OnInterstitialClosed, errorEvents),
                             (), ())
    };
    // The closing hook fires on every closing, so a game that grants something should do it on
    // OnRewardBasedVideoRewarded, which fires only for the reward event.
    struct C_Events_RewardBasedVideo {
        mDescribedEvent HandleRewardBasedVideoLoaded, OnRewardBasedVideoOpened,
            OnRewardBasedVideoStarted, OnRewardBasedVideoClosed, OnRewardBasedVideoRewarded,
            OnRewardBasedVideoLeftApplication;
        C_Error_Events errorEvents;
        BOOST_DESCRIBE_CLASS(C_Events_RewardBasedVideo, (),
                             (HandleRewardBasedVideoLoaded, OnRewardBasedVideoOpened,
                              OnRewardBasedVideoStarted, OnRewardBasedVideoClosed,
                              OnRewardBasedVideoRewarded, OnRewardBasedVideoLeftApplication,
                              errorEvents),
                             (), ())
    };

    // Lines the debug list keeps.
    static constexpr std::size_t kMaxMessages = 20;
    // The current banner, shared by every instance on this thread.
    static thread_local std::shared_ptr<AdView> bannerView;

    std::string notEnabledMessage = "Ads are not available in this build.";
    C_TestConfiguration testConfiguration;
    C_TargetAudience targetAudience;
    C_IDS ids;
    C_GeneralEvents generalEvents;
    C_BannerConfig bannerConfiguration;
    C_Events_Banner eventsBanner;
    C_InterstitialConfig interstitialConfiguration;
    C_Events_Interstitial eventsInterstitial;
    C_RewardBasedVideoConfig rewardBasedVideoConfiguration;
    C_Events_RewardBasedVideo eventsRewardBasedVideo;
    // Copied into every request as they stand.
    std::vector<std::string> keyWords;
    // Retries of failed loads of one kind stop after this many failures in a row.
    int maxLoadFailuresInRow = 3;

    // Run-time state, printable: ads enabled by the player, and the debug list.
    bool adsSaveEnabled = true;
    // Oldest line first. mPrint trims the list after each added line.
    std::vector<std::string> outputMessages;

    // Constant, and so no sign of the player's switch or of a service in the scene; ask
    // adsSaveEnabled for the former.
    bool IsActivated() const { return true; }
    void showNotEnabledWarning() {}
    bool GetSavedEnable();
    void SetEnableAndSave(bool enable);
    void SetGender(bool enable, AdGender gender);
    void SetBirthday(bool enable, int day, int month, int year);
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardBasedVideo();
    void ShowInterstitial();
    void ShowRewardBasedVideo();
    void DestroyBanner();
    void DestroyInterstitial();
    // Also writes to the debug list, when a date is refused or a rating is set.
    AdRequest CreateAdRequest();
    static AdSize getAdSize(E_AdSize size);
    void mPrint(const std::string& message);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

    // Names the members Boost.Describe offers, methods included. A new setting has to be added
    // here too, or it cannot be reached by name.
    BOOST_DESCRIBE_CLASS(PlayAdMob, (),
                         (notEnabledMessage, testConfiguration, targetAudience, ids, generalEvents,
                          bannerConfiguration, eventsBanner, interstitialConfiguration,
                          eventsInterstitial, rewardBasedVideoConfiguration, eventsRewardBasedVideo,
                          keyWords, maxLoadFailuresInRow, adsSaveEnabled, outputMessages,
                          SetEnableAndSave, RequestBanner, RequestInterstitial,
                          RequestRewardBasedVideo, ShowInterstitial, ShowRewardBasedVideo,
                          DestroyBanner, DestroyInterstitial),
                         (), ())

private:
    // Failures in a row and a retry waiting for the next frame, per kind.
    struct Retry {
        // Set back to 0 by a successful load of the same kind.
        int failures = 0;
        // A flag and not a count: several failures within one frame lead to a single retry.
        bool due = false;
    };
    void handleBanner(const AdEvent& event);
    void handleInterstitial(const AdEvent& event);
    void handleRewardBasedVideo(const AdEvent& event);
    void handleFailure(const std::string& prefix, const std::string& message,
                       const C_Error_Events& errors, bool retryOnLoadFail, Retry& retry);
    std::function<void(const AdEvent&)> listener(void (PlayAdMob::*handler)(const AdEvent&));
    void runDueRetries();

    // The key under which the player's choice is stored. With another text, a choice saved earlier
    // would no longer be found.
    const std::string enabledKey = "adsEnabled";
    // Owned per component, unlike the shared bannerView.
    std::shared_ptr<AdView> interstitial;
    // True from the join in start until onDestroy, which leaves only if this component has joined.
    bool joinedRewardBasedVideo_ = false;
    Retry bannerRetry_, interstitialRetry_, videoRetry_;
};

}  // namespace corvel
