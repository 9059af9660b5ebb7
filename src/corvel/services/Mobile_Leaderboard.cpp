/*
 * Turns requests into flags that update works off frame by frame. The leaderboard side moves from
 * waiting for sign-in to sending sets and then to opening the screen, with one state flag per
 * stage; the achievement side waits on a flag of its own. Scores come from the scrambled store
 * through readScore, and the service answers in a callback that finds its set again by index.
 */
#include "corvel/services/Mobile_Leaderboard.hpp"

#include <cmath>
#include <limits>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/Assert.hpp"
#include "corvel/platform/PrefsStore.hpp"
#include "corvel/platform/SocialServiceStandIn.hpp"

namespace corvel {

namespace {

bool signedIn() {
    const SocialServiceStandIn* service = SocialServiceStandIn::instance;
    // A missing service counts as not signed in, so the cycles keep waiting.
    return service && service->isSignedIn();
}

}  // namespace

std::int32_t Mobile_Leaderboard::readScore(const std::string& key) {
    const float asFloat = SecureKeystash::GetFloat(key);
    std::int32_t rounded = 0;
    // NaN would survive the clamp and has no integer value, so it leaves the score at 0.
    if (!std::isnan(asFloat)) {
        // The current rounding mode, to nearest with halves to even.
        const double r = std::nearbyint(static_cast<double>(asFloat));
        constexpr double lo = std::numeric_limits<std::int32_t>::min();
        constexpr double hi = std::numeric_limits<std::int32_t>::max();
        // Clamped before the cast, because converting an out-of-range value is undefined. The top
        // int32, 2147483647, becomes 2147483648 when stored as a float and is brought back here.
        rounded = static_cast<std::int32_t>(std::clamp(r, lo, hi));
    }
    return std::max(rounded, SecureKeystash::GetInt(key));
}

void Mobile_Leaderboard::mDebug(const std::string& text) {
    // The cycles log on every frame they wait; dropping a repeat of the last message keeps the log
    // from growing each time. Alternating messages are all kept.
    if (text == oldTxt) return;
    debugText += text + "\n";
    if (Text* status = StatusText.get()) status->text = debugText;
    oldTxt = text;
}

// ---- the auto-connect setting ----

void Mobile_Leaderboard::readAutoConnect() {
    PrefsStore& store = currentStore();
    // Without a stored entry the field keeps the value it already has.
    if (store.HasKey(autoConnectKey))
        AutoConnectToGoogleAtStartup = store.GetInt(autoConnectKey) != 0;
}

void Mobile_Leaderboard::start() {
    readAutoConnect();
}

Routine Mobile_Leaderboard::refreshSettingsLater() {
    co_await waitRealSeconds(0.1);
    readAutoConnect();
}

void Mobile_Leaderboard::UI_refreshSettings() {
    startRoutine(refreshSettingsLater());
}

// ---- requests ----

void Mobile_Leaderboard::UI_call_authenticate() {
    _stateAuth = true;
}

void Mobile_Leaderboard::UI_call_transmitscoreAndLeaderboard() {
    mDebug("Beging transmit and Score");
    _stateAuth = true;
    _leaderboardRequested = true;
    _LeaderboardUIRequested = true;
}

// Unlike the UI request, this obeys the auto-connect setting and does not ask for the leaderboard
// screen.
void Mobile_Leaderboard::std_call_transmitScore() {
    if (!AutoConnectToGoogleAtStartup) return;
    mDebug("Authenticate");
    mDebug("Request for leaderboard score transmission.");
    _stateAuth = true;
    _leaderboardRequested = true;
}

void Mobile_Leaderboard::UI_call_computeAchievements() {
    mDebug("Beging connect and achievements");
    _stateAuth = true;
    _stateAuth_a = true;
    _achievementRequested = true;
    std_call_computeAchievements();
    // Set after the check, which overwrites this flag with showAchievementsUIAfterProzessing when
    // it finds something.
    _achievementUIRequested = true;
}

void Mobile_Leaderboard::std_call_computeAchievements_ifConfigured() {
    // Read again here, so a setting changed since start takes effect.
    readAutoConnect();
    if (AutoConnectToGoogleAtStartup) std_call_computeAchievements();
}

void Mobile_Leaderboard::std_call_computeAchievements() {
    mDebug("Test for Achievements");
    bool found = false;
    for (achievement& a : achievements) {
        // The threshold itself counts: a score of 100 reaches a minimum of 100.
        if (readScore(a.scoreKey) < a.MinScoreValue) continue;
        a._reached = true;
        // A nonzero stored state passes over the achievement, although _reached has been set. The
        // search ends at the first one left, so one call picks at most one, in list order.
        if (currentStore().GetInt(a.AchievementName + "_state") != 0) continue;
        if (Text* shown = achievementText.get())
            if (const Text* message = a.achievement_message.get()) shown->text = message->text;
        found = true;
        break;
    }
    _newAchivements = found;
    if (!found) {
        mDebug("nothing to unlock.");
        // Leaves the request flags untouched, so those set by UI_call_computeAchievements stay
        // set.
        return;
    }
    _stateAuth_a = true;
    _achievementRequested = true;
    _achievementUIRequested = showAchievementsUIAfterProzessing;
    mDebug("achievements started.");
}

// ---- the cycles ----

void Mobile_Leaderboard::update() {
    if (_leaderboardRequested) leaderboardCycle();
    if (_achievementRequested) achievementCycle();
}

// The stages fall through within a frame. With three unsent sets and a signed-in player, the first
// three frames report one set each and the fourth opens the screen, if requested. Sending does not
// wait for the answers.
void Mobile_Leaderboard::leaderboardCycle() {
    if (_stateAuth) {
        if (signedIn()) {
            _stateAuth = false;
            _stateTransmittingScores = true;
        }
        mDebug("Waiting for authentication");
    }
    if (_stateTransmittingScores) {
        mDebug("Sending Scores.");
        for (std::size_t i = 0; i < scoresToTransmit.size(); ++i) {
            scoreSet& set = scoresToTransmit[i];
            if (set._transmitRequested) continue;
            if (set._transmitted) return;
            // This mark lasts for the component's life, so a set is reported once, even if the
            // report fails. A later request skips it and goes on to the screen.
            set._transmitRequested = true;
            reportSet(i);
            return;
        }
        _stateTransmittingScores = false;
        _stateCallingLeaderboard = true;
    }
    if (_stateCallingLeaderboard) {
        mDebug("");
        if (_LeaderboardUIRequested) {
            if (SocialServiceStandIn* service = SocialServiceStandIn::instance)
                service->showLeaderboardUI();
            _LeaderboardUIRequested = false;
        }
        _stateCallingLeaderboard = false;
    }
}

void Mobile_Leaderboard::reportSet(std::size_t index) {
    CORVEL_ASSERT(index < scoresToTransmit.size(), "the set reported is one of the list");
    scoreSet& set = scoresToTransmit[index];
    set._scoreActual = readScore(set.scoreKey);
    set._scoreMax = readScore(set.maxScoreKey);
    set._score_maxTransmitted = readScore(set.scoreKey + "_maxTransmit");
    // An unreported best goes first. With a best of 900 and 700 reported, 900 is sent; once 900 is
    // recorded, a current score of 400 is sent instead.
    set._scoreToTransmit =
        set._scoreMax > set._score_maxTransmitted ? set._scoreMax : set._scoreActual;
    mDebug("score: " + std::to_string(set._scoreActual));
    mDebug("score max: " + std::to_string(set._scoreMax));
    mDebug("score max trans.: " + std::to_string(set._score_maxTransmitted));
    mDebug("score to transmit: " + std::to_string(set._scoreToTransmit));
    SocialServiceStandIn* service = SocialServiceStandIn::instance;
    if (!service) return;
    // The callback holds the component's Ref and an index, not a reference to the set, which would
    // dangle if the list were reallocated or destroyed.
    const Ref<Mobile_Leaderboard> self = this;
    service->reportScore(set._scoreToTransmit, set.leaderBoardID, [self, index](bool success) {
        // The scene may have gone while the report was on its way.
        Mobile_Leaderboard* board = self.get();
        if (!board || index >= board->scoresToTransmit.size()) return;
        scoreSet& done = board->scoresToTransmit[index];
        if (success) {
            done._transmitOk = true;
            // The record only rises: reporting 400 after 900 leaves 900 stored.
            if (done._score_maxTransmitted < done._scoreToTransmit)
                SecureKeystash::SetFloat(done.scoreKey + "_maxTransmit",
                                         static_cast<float>(done._scoreToTransmit));
        } else {
            done._transmitFail = true;
        }
        // Marks the answer as received, whether it was a success or a failure.
        done._transmitted = true;
    });
}

void Mobile_Leaderboard::achievementCycle() {
    // Separate from _stateAuth, so the leaderboard cycle clearing its flag does not end this wait.
    if (_stateAuth_a) {
        if (signedIn()) {
            _stateAuth_a = false;
            _stateTransmittingAchievements_a = true;
        }
        mDebug("Waiting for authentication");
    }
    // Achievements are not reported to the service, so the sending never ends and the
    // achievements screen is not opened from here.
    if (_stateTransmittingAchievements_a) mDebug("Sending Achievements.");
}

}  // namespace corvel
