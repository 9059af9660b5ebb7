#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/PrefsStore.hpp"
#include "corvel/platform/SceneObject.hpp"

namespace corvel {

// A score report as the service received it.
struct C_ScoreReport {
    std::string leaderboardID;
    std::int64_t score = 0;
    std::int64_t frame = 0;  // the frame it was made in
    BOOST_DESCRIBE_CLASS(C_ScoreReport, (), (leaderboardID, score, frame), (), ())
};

// One local leaderboard, best score first.
struct C_LocalLeaderboard {
    std::string leaderboardID;
    std::vector<std::int64_t> scores;
    BOOST_DESCRIBE_CLASS(C_LocalLeaderboard, (), (leaderboardID, scores), (), ())
};

// The platform's social service, simulated locally: a signed-in player or none, leaderboards
// kept in the store (each keeps its best scores), reports that complete on a later frame with
// success or, with failReports, failure, and a leaderboard screen that lists the local best
// scores with a button to sign in or out. It outlives scene loads: a second one coming with a
// reloaded scene removes itself.
class SocialServiceStandIn : public Component {
public:
    static thread_local SocialServiceStandIn* instance;

    bool signedIn = true;
    std::string playerName = "Player";
    float reportDelay = 0.2f;  // seconds of real time
    bool failReports = false;
    // Reference pixels of the screen's text.
    int fontSize = 36;

    // Run-time state, printable.
    std::vector<C_ScoreReport> reports;
    // What the store holds of the local leaderboards.
    std::vector<C_LocalLeaderboard> leaderboards;
    int leaderboardScreenOpened = 0;
    int achievementsScreenOpened = 0;

    bool isSignedIn() const { return signedIn; }
    void signIn();
    void signOut();
    // done(success) runs on a later frame; never inside this call.
    void reportScore(std::int64_t score, const std::string& leaderboardID,
                     std::function<void(bool)> done);
    void showLeaderboardUI();
    void showAchievementsUI();
    void closeScreen();
    // A screen of the service covers the game.
    bool screenShown() const { return screen_.get() != nullptr; }

    void awake() override;
    void update() override;
    void onDestroy() override;

    BOOST_DESCRIBE_CLASS(SocialServiceStandIn, (),
                         (signedIn, playerName, reportDelay, failReports, fontSize, reports,
                          leaderboards, leaderboardScreenOpened, achievementsScreenOpened, signIn,
                          signOut, showLeaderboardUI, showAchievementsUI, closeScreen),
                         (), ())

private:
    struct Pending {
        LeaderboardScore score;
        std::function<void(bool)> done;
        std::int64_t frame;
        double due;
    };
    void refreshScreen();
    void readLeaderboards();

    bool duplicate_ = false;
    std::vector<Pending> pending_;
    Ref<SceneObject> screen_;
};

}  // namespace corvel
