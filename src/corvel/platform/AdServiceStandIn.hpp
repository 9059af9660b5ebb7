#pragma once

#include <boost/describe.hpp>
#include <memory>
#include <string>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/OwnedListeners.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

// The kinds of ad the advertising service offers.
enum class AdKind { banner, interstitial, rewardedVideo };
BOOST_DESCRIBE_ENUM(AdKind, banner, interstitial, rewardedVideo)

// The service's screen positions of a banner.
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
BOOST_DESCRIBE_ENUM(AdPosition, Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center)

// The service's gender targeting.
enum class AdGender { Unknown, Male, Female };
BOOST_DESCRIBE_ENUM(AdGender, Unknown, Male, Female)

// A banner size in the service's density-independent units; a width of 0 spans the screen.
struct AdSize {
    int width = 0;
    int height = 50;
};

// One string extra of a request.
struct C_AdExtra {
    std::string key;
    std::string value;
    BOOST_DESCRIBE_CLASS(C_AdExtra, (), (key, value), (), ())
};

// What an ad request carries. Empty texts are targeting that was not set.
struct AdRequest {
    std::vector<std::string> testDevices;
    std::vector<std::string> keywords;
    std::string gender;
    std::string birthday;       // year-month-day
    std::string childDirected;  // "true" or "false"
    std::vector<C_AdExtra> extras;
};

// A request as the service received it, for tests and diagnostics.
struct C_AdRequestRecord {
    AdKind kind = AdKind::banner;
    std::string adUnitId;
    std::vector<std::string> keywords;
    std::vector<std::string> testDevices;
    std::vector<C_AdExtra> extras;
    std::string gender;
    std::string birthday;
    std::string childDirected;
    std::string contentRating;  // the "max_ad_content_rating" extra
    BOOST_DESCRIBE_CLASS(C_AdRequestRecord, (),
                         (kind, adUnitId, keywords, testDevices, extras, gender, birthday,
                          childDirected, contentRating),
                         (), ())
};

enum class AdEventType {
    loaded,
    failedToLoad,
    opening,
    started,
    rewarded,
    closed,
    leftApplication
};

struct AdEvent {
    AdEventType type = AdEventType::loaded;
    std::string message;  // failedToLoad
    std::string rewardType;
    double rewardAmount = 0;
};

// One ad of the service: a banner, an interstitial or the shared rewarded video. Its listeners
// hear every event of it; events always arrive on a later frame than the call that caused them.
class AdView {
public:
    enum class State { idle, loading, loaded, shown, destroyed };

    AdKind kind = AdKind::banner;
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Top;
    OwnedListeners<const AdEvent&> listeners;

    State state() const { return state_; }
    bool isLoaded() const { return state_ == State::loaded; }

private:
    friend class AdServiceStandIn;
    State state_ = State::idle;
    float countdown_ = 0;  // seconds until a shown rewarded video grants its reward
    bool rewarded_ = false;
    Ref<SceneObject> screen_;  // what the window shows of it
};

// The advertising service, simulated locally: no network. Loads end after `loadDelay` seconds
// of real time with a fill, or with the kind's failure message when one is configured. A
// banner shows as a labelled strip once loaded; a shown interstitial is a full-screen panel
// with a close button; a shown rewarded video is a panel with a countdown, granting its reward
// when the countdown ends. Every request is kept in `requests`. The service outlives scene
// loads: a second one coming with a reloaded scene removes itself.
class AdServiceStandIn : public Component {
public:
    static thread_local AdServiceStandIn* instance;

    float loadDelay = 0.5f;
    // Empty: the kind's loads fill; otherwise they fail with this message.
    std::string bannerFailure;
    std::string interstitialFailure;
    std::string rewardedVideoFailure;
    std::string rewardType = "coins";
    double rewardAmount = 10;
    float rewardCountdown = 5;
    // Reference pixels per density-independent unit of a banner.
    float dpScale = 3;

    // Run-time state, printable.
    std::string appId;  // set by initialize
    bool pauseOnBackground = false;
    std::vector<C_AdRequestRecord> requests;
    // The kind of the full-screen ad on show, or empty.
    std::string showing;
    // The owners joined on the shared rewarded video, one entry per owner.
    std::vector<std::string> rewardedVideoHandlers;

    void initialize(const std::string& applicationId);
    std::shared_ptr<AdView> createAd(AdKind kind, const std::string& adUnitId, AdSize size = {},
                                     AdPosition position = AdPosition::Top);
    // The one rewarded video every caller shares.
    AdView& rewardedVideo() { return *rewardedVideo_; }
    void joinRewardedVideo(const void* owner, std::string ownerName,
                           std::function<void(const AdEvent&)> call);
    void leaveRewardedVideo(const void* owner);
    void load(AdView& ad, const AdRequest& request);
    // Shows a loaded interstitial or rewarded video; false when it is not loaded.
    bool show(AdView& ad);
    void destroyAd(AdView& ad);

    // What a player does with the ad on show.
    void close();
    void reward();
    void leaveApplication();

    void awake() override;
    void update() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(AdServiceStandIn, (),
                         (loadDelay, bannerFailure, interstitialFailure, rewardedVideoFailure,
                          rewardType, rewardAmount, rewardCountdown, dpScale, appId,
                          pauseOnBackground, requests, showing, rewardedVideoHandlers, close,
                          reward, leaveApplication),
                         (), ())

private:
    struct Pending {
        std::weak_ptr<AdView> ad;
        AdEvent event;
        std::int64_t frame;  // queued in this frame; delivered in a later one
        double due;          // real time
    };
    void post(const std::shared_ptr<AdView>& ad, AdEvent event, double delay = 0);
    std::shared_ptr<AdView> shared(AdView& ad) const;
    void deliver(AdView& ad, const AdEvent& event);
    std::shared_ptr<AdView> onShow() const;
    void showScreen(AdView& ad);
    void hideScreen(AdView& ad);
    void refreshHandlers();

    bool duplicate_ = false;
    std::shared_ptr<AdView> rewardedVideo_ = std::make_shared<AdView>();
    std::vector<std::weak_ptr<AdView>> ads_;
    std::vector<Pending> pending_;
};

}  // namespace corvel
