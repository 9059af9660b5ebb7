/*
 * Simulates an ad network inside the scene: load requests are recorded, ads are drawn as plain
 * panels, and listeners hear of them through an event queue. A caller creates an ad or joins the
 * one shared rewarded video, loads it and shows it once loaded, while a banner appears by itself
 * when its load completes. Loading, showing, closing and the reward countdown post events to
 * pending_, and update delivers them in a later frame, so no listener runs inside the call that
 * caused its event. Created ads are held weakly and live as long as their owners keep them.
 */
#include "corvel/platform/AdServiceStandIn.hpp"

#include <algorithm>
#include <cmath>

#include "corvel/platform/EnumName.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/SurvivingInstance.hpp"
#include "corvel/platform/Widgets.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

thread_local AdServiceStandIn* AdServiceStandIn::instance = nullptr;

namespace {

constexpr Color kStrip{0.15f, 0.15f, 0.2f, 1};
constexpr Color kPanel{0.08f, 0.08f, 0.12f, 0.96f};
constexpr Color kLabel{1, 1, 1, 1};
constexpr Color kCloseButton{0.85f, 0.85f, 0.85f, 1};
constexpr Color kCloseLabel{0.1f, 0.1f, 0.1f, 1};

// The anchors span the parent and sizeDelta is zero, so the label fills its parent at any size.
// The returned reference lets a caller narrow it afterwards, as the countdown line does.
Text& addLabel(World& world, SceneObject& parent, const char* name, const std::string& text,
               int fontSize, Color color) {
    SceneObject& object = world.createObject(name, &parent);
    object.transform.anchorMin = {0, 0};
    object.transform.anchorMax = {1, 1};
    object.transform.sizeDelta = {0, 0};
    Text& label = object.AddComponent<Text>();
    label.text = text;
    label.fontSize = fontSize;
    label.color = color;
    label.alignment = TextAnchor::MiddleCenter;
    return label;
}

// Where a banner's pivot and anchor sit on the canvas for a position.
Vector2 anchorFor(AdPosition position) {
    switch (position) {
        case AdPosition::Top:
            return {0.5f, 1};
        case AdPosition::Bottom:
            return {0.5f, 0};
        case AdPosition::TopLeft:
            return {0, 1};
        case AdPosition::TopRight:
            return {1, 1};
        case AdPosition::BottomLeft:
            return {0, 0};
        case AdPosition::BottomRight:
            return {1, 0};
        case AdPosition::Center:
            return {0.5f, 0.5f};
    }
    return {0.5f, 1};
}

// Rounded up, so the text does not reach 0 while time is left: 4.2 seconds read as "Reward in 5
// s", 0.1 as "Reward in 1 s".
std::string countdownText(float seconds) {
    return "Reward in " + std::to_string(static_cast<int>(std::ceil(seconds))) + " s";
}

}  // namespace

void AdServiceStandIn::awake() {
    // The service of the scene before lives on when this one came with a reload.
    duplicate_ = !takeSurvivingInstance(instance, *this);
    // A duplicate stays passive: update and onDestroy test the flag too, so it delivers nothing
    // and leaves instance alone.
    if (duplicate_) return;
    rewardedVideo_->kind = AdKind::rewardedVideo;
}

void AdServiceStandIn::onDestroy() {
    if (duplicate_ || instance != this) return;
    instance = nullptr;
    // An ad may outlive the service in its owner's hands, so it is marked destroyed and loses its
    // listeners. destroyAd erases from pending_ but not from ads_, which keeps this loop valid.
    for (const std::weak_ptr<AdView>& weak : ads_)
        if (auto ad = weak.lock()) destroyAd(*ad);
    destroyAd(*rewardedVideo_);
}

void AdServiceStandIn::initialize(const std::string& applicationId) {
    appId = applicationId;
}

std::shared_ptr<AdView> AdServiceStandIn::createAd(AdKind kind, const std::string& adUnitId,
                                                   AdSize size, AdPosition position) {
    auto ad = std::make_shared<AdView>();
    ad->kind = kind;
    ad->adUnitId = adUnitId;
    ad->size = size;
    ad->position = position;
    // Drops ads whose owners have let go, so the list does not grow with every ad created.
    std::erase_if(ads_, [](const std::weak_ptr<AdView>& weak) { return weak.expired(); });
    ads_.push_back(ad);
    return ad;
}

void AdServiceStandIn::joinRewardedVideo(const void* owner, std::string ownerName,
                                         std::function<void(const AdEvent&)> call) {
    rewardedVideo_->listeners.add(owner, std::move(ownerName), std::move(call));
    refreshHandlers();
}

void AdServiceStandIn::leaveRewardedVideo(const void* owner) {
    rewardedVideo_->listeners.remove(owner);
    refreshHandlers();
}

void AdServiceStandIn::refreshHandlers() {
    rewardedVideoHandlers = rewardedVideo_->listeners.ownerNames();
}

// Finds the owning pointer by comparing addresses. Null means the ad is neither the shared video
// nor a living entry of ads_, and load and show then go no further with it.
std::shared_ptr<AdView> AdServiceStandIn::shared(AdView& ad) const {
    if (&ad == rewardedVideo_.get()) return rewardedVideo_;
    for (const std::weak_ptr<AdView>& weak : ads_)
        if (auto known = weak.lock(); known.get() == &ad) return known;
    return nullptr;
}

// Stamps the event with the current frame and a due time in unscaled seconds; update requires a
// later frame and the due time reached. With delay 0, an event posted in frame 100 arrives in
// frame 101 at the earliest.
void AdServiceStandIn::post(const std::shared_ptr<AdView>& ad, AdEvent event, double delay) {
    pending_.push_back(
        {ad, std::move(event), world().time().frameCount, world().time().unscaledTime + delay});
}

void AdServiceStandIn::load(AdView& ad, const AdRequest& request) {
    C_AdRequestRecord record{ad.kind,
                             ad.adUnitId,
                             request.keywords,
                             request.testDevices,
                             request.extras,
                             request.gender,
                             request.birthday,
                             request.childDirected,
                             {}};
    for (const C_AdExtra& extra : request.extras)
        if (extra.key == "max_ad_content_rating") record.contentRating = extra.value;
    // Recorded before the ad is checked, so a request on a destroyed ad is listed as well.
    requests.push_back(std::move(record));

    const std::shared_ptr<AdView> self = shared(ad);
    if (!self || ad.state_ == AdView::State::destroyed) return;
    // A new load replaces the one in progress.
    std::erase_if(pending_, [&](const Pending& p) {
        // Only load results are dropped; a closed or rewarded event from an earlier showing stays
        // queued.
        return p.ad.lock() == self &&
               (p.event.type == AdEventType::loaded || p.event.type == AdEventType::failedToLoad);
    });
    // Must come before the state change, because hideScreen clears showing only while state_ is
    // still shown.
    hideScreen(ad);
    ad.state_ = AdView::State::loading;
    // An empty text means success; otherwise it becomes the event's message. The outcome is fixed
    // here, so changing the text during the delay affects later loads only.
    const std::string& failure = ad.kind == AdKind::banner         ? bannerFailure
                                 : ad.kind == AdKind::interstitial ? interstitialFailure
                                                                   : rewardedVideoFailure;
    AdEvent event;
    event.type = failure.empty() ? AdEventType::loaded : AdEventType::failedToLoad;
    event.message = failure;
    post(self, std::move(event), std::max(0.0f, loadDelay));
}

bool AdServiceStandIn::show(AdView& ad) {
    const std::shared_ptr<AdView> self = shared(ad);
    if (!self || !ad.isLoaded() || ad.kind == AdKind::banner) return false;
    // One full-screen ad at a time, as on a phone.
    if (const auto other = onShow()) {
        // The displaced ad goes idle, and no closed event is posted for it.
        hideScreen(*other);
        other->state_ = AdView::State::idle;
    }
    // Set before showScreen, which writes the countdown into the label it creates.
    ad.countdown_ = std::max(0.0f, rewardCountdown);
    ad.rewarded_ = false;
    showScreen(ad);
    ad.state_ = AdView::State::shown;
    showing = memberName(ad.kind);
    post(self, {AdEventType::opening, {}, {}, 0});
    if (ad.kind == AdKind::rewardedVideo) post(self, {AdEventType::started, {}, {}, 0});
    return true;
}

void AdServiceStandIn::destroyAd(AdView& ad) {
    hideScreen(ad);
    // Listeners of the shared video stay joined until leaveRewardedVideo removes them.
    if (&ad == rewardedVideo_.get()) {
        // The shared video is never destroyed; it only forgets what it was doing.
        ad.state_ = AdView::State::idle;
    } else {
        ad.state_ = AdView::State::destroyed;
        ad.listeners.clear();
    }
    // For an ad not known here this is null, and the erase then removes only entries whose ad is
    // gone.
    const std::shared_ptr<AdView> self = shared(ad);
    std::erase_if(pending_, [&](const Pending& p) {
        const auto target = p.ad.lock();
        return !target || target == self;
    });
}

// Finds the full-screen ad. A banner is not found even while visible: it stays in the loaded
// state, since show, which sets shown, refuses banners.
std::shared_ptr<AdView> AdServiceStandIn::onShow() const {
    if (rewardedVideo_->state_ == AdView::State::shown) return rewardedVideo_;
    for (const std::weak_ptr<AdView>& weak : ads_)
        if (auto ad = weak.lock(); ad && ad->state_ == AdView::State::shown) return ad;
    return nullptr;
}

void AdServiceStandIn::close() {
    const std::shared_ptr<AdView> ad = onShow();
    if (!ad) {
        logWarning("AdServiceStandIn: close: no ad is on show");
        return;
    }
    hideScreen(*ad);
    ad->state_ = AdView::State::idle;
    // A video closed before its countdown ends gets this event without a rewarded one, as update
    // counts down only the video on show.
    post(ad, {AdEventType::closed, {}, {}, 0});
}

void AdServiceStandIn::reward() {
    const std::shared_ptr<AdView> ad = onShow();
    if (!ad || ad->kind != AdKind::rewardedVideo) {
        logWarning("AdServiceStandIn: reward: no rewarded video is on show");
        return;
    }
    // The next update sees the countdown used up and posts the reward; if this showing was already
    // rewarded, nothing more happens.
    ad->countdown_ = 0;
}

void AdServiceStandIn::leaveApplication() {
    std::shared_ptr<AdView> ad = onShow();
    // With no full-screen ad, a loaded banner is taken. The loop does not stop at a match, so
    // among several the one created last wins.
    if (!ad)
        for (const std::weak_ptr<AdView>& weak : ads_)
            if (auto banner = weak.lock();
                banner && banner->kind == AdKind::banner && banner->state_ == AdView::State::loaded)
                ad = banner;
    if (!ad) {
        logWarning("AdServiceStandIn: leaveApplication: no ad is on show");
        return;
    }
    post(ad, {AdEventType::leftApplication, {}, {}, 0});
}

void AdServiceStandIn::deliver(AdView& ad, const AdEvent& event) {
    if (event.type == AdEventType::loaded) {
        ad.state_ = AdView::State::loaded;
        // A banner shows itself as soon as it has loaded.
        if (ad.kind == AdKind::banner) showScreen(ad);
    } else if (event.type == AdEventType::failedToLoad) {
        ad.state_ = AdView::State::idle;
    }
    // Called after the state is set, so a listener that answers loaded by calling show finds the
    // ad in its loaded state.
    ad.listeners.call(event);
}

void AdServiceStandIn::update() {
    if (duplicate_) return;
    const Time& time = world().time();
    // The shared video or another network's own: whichever rewarded video is on show.
    const std::shared_ptr<AdView> shown = onShow();
    if (shown && shown->kind == AdKind::rewardedVideo && !shown->rewarded_) {
        AdView& video = *shown;
        // Unscaled time, so the countdown also runs while game time is paused.
        video.countdown_ -= time.unscaledDeltaTime;
        if (video.countdown_ <= 0) {
            // Limits the reward to one per showing. It also skips this block from the next frame
            // on, so "Reward granted" stays on the screen.
            video.rewarded_ = true;
            post(shown, {AdEventType::rewarded, {}, rewardType, rewardAmount});
        }
        if (SceneObject* screen = video.screen_.get())
            if (SceneObject* line = screen->find("Countdown"))
                if (Text* text = line->GetComponent<Text>())
                    text->text =
                        video.rewarded_ ? "Reward granted" : countdownText(video.countdown_);
    }
    // Due events leave the queue before any is delivered: a listener may queue more.
    std::vector<Pending> due;
    std::erase_if(pending_, [&](Pending& p) {
        // Anything posted in this frame waits, including the reward queued just above.
        if (p.frame >= time.frameCount || p.due > time.unscaledTime) return false;
        due.push_back(std::move(p));
        return true;
    });
    for (const Pending& p : due) {
        const std::shared_ptr<AdView> ad = p.ad.lock();
        // Checked again here because a listener called earlier in this loop may have destroyed the
        // ad, and destroyAd cleans pending_ but not this list. The locked pointer keeps the ad
        // alive while its listeners run.
        if (ad && ad->state_ != AdView::State::destroyed) deliver(*ad, p.event);
    }
}

// ---- what the window shows ----

void AdServiceStandIn::showScreen(AdView& ad) {
    // A banner loaded again may still have its old screen, which is replaced rather than doubled.
    hideScreen(ad);
    World& w = world();
    const std::string kind = ad.kind == AdKind::interstitial ? "interstitial" : "rewarded video";
    SceneObject& root = w.createObject(ad.kind == AdKind::banner         ? "AdBanner"
                                       : ad.kind == AdKind::interstitial ? "AdInterstitial"
                                                                         : "AdRewardedVideo");
    root.dontDestroyOnLoad = true;
    ad.screen_ = &root;
    Image& back = root.AddComponent<Image>();
    if (ad.kind == AdKind::banner) {
        const Vector2 anchor = anchorFor(ad.position);
        // A width of 0 or less stretches the banner across the canvas: anchors from 0 to 1 with no
        // extra width. Otherwise a width of 320 at a dpScale of 2 gives 640.
        const bool fullWidth = ad.size.width <= 0;
        root.transform.anchorMin = {fullWidth ? 0 : anchor.x, anchor.y};
        root.transform.anchorMax = {fullWidth ? 1 : anchor.x, anchor.y};
        // With the pivot equal to the anchor the banner grows inwards: at BottomRight, {1, 0}, its
        // lower right corner sits in the canvas corner.
        root.transform.pivot = anchor;
        root.transform.sizeDelta = {fullWidth ? 0 : ad.size.width * dpScale,
                                    ad.size.height * dpScale};
        back.color = kStrip;
        addLabel(w, root, "Label", "Test ad: banner " + ad.adUnitId,
                 static_cast<int>(std::min(16 * dpScale, ad.size.height * dpScale * 0.4f)), kLabel);
        return;
    }
    root.transform.anchorMin = {0, 0};
    root.transform.anchorMax = {1, 1};
    root.transform.sizeDelta = {0, 0};
    back.color = kPanel;
    addLabel(w, root, "Label", "Test ad: " + kind + " " + ad.adUnitId,
             static_cast<int>(16 * dpScale), kLabel);
    if (ad.kind == AdKind::rewardedVideo) {
        Text& line = addLabel(w, root, "Countdown", countdownText(ad.countdown_),
                              static_cast<int>(14 * dpScale), kLabel);
        // Confines the countdown to the lower 40 % of the panel, below the centred title.
        line.gameObject().transform.anchorMax = {1, 0.4f};
    }
    SceneObject& closer = w.createObject("Close", &root);
    closer.transform.anchorMin = closer.transform.anchorMax = closer.transform.pivot = {1, 1};
    // Measured from the top right corner, so negative offsets move the button into the panel.
    closer.transform.anchoredPosition = {-8 * dpScale, -8 * dpScale};
    closer.transform.sizeDelta = {72 * dpScale, 28 * dpScale};
    closer.AddComponent<Image>().color = kCloseButton;
    Button& button = closer.AddComponent<Button>();
    // A checked reference instead of a plain this, so a click finds null rather than a dangling
    // pointer once the service is gone.
    const Ref<AdServiceStandIn> self = this;
    button.onClick.AddListener([self] {
        if (AdServiceStandIn* service = self.get()) service->close();
    });
    addLabel(w, closer, "Label", "Close", static_cast<int>(12 * dpScale), kCloseLabel);
}

void AdServiceStandIn::hideScreen(AdView& ad) {
    if (ad.state_ == AdView::State::shown) showing.clear();
    // Without a current world only the reference is dropped.
    if (SceneObject* screen = ad.screen_.get())
        if (World* w = World::currentOrNull()) w->destroy(*screen);
    ad.screen_ = nullptr;
}

}  // namespace corvel
