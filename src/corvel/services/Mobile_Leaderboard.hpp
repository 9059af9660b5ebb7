#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// Reports the game's stored scores to the platform's leaderboards, one set per frame once the
// service reports a signed-in player, remembers the best score reported (scrambled, score key
// + "_maxTransmit"), opens the leaderboard screen when asked, and checks score thresholds for
// platform achievements. The stored "ML_Autoconnect" decides whether the automatic calls do
// anything. Progress goes to an on-screen status log. A report that completes after this
// component is gone changes nothing.
class Mobile_Leaderboard : public Component {
public:
    // Run-time fields start with an underscore and start over with each scene.
    struct scoreSet {
        std::string leaderBoardName;
        std::string leaderBoardID;
        std::string scoreKey;
        std::string maxScoreKey;
        bool _transmitOk = false;
        bool _transmitFail = false;
        bool _transmitted = false;
        bool _transmitRequested = false;
        std::int32_t _scoreActual = 0;
        std::int32_t _scoreMax = 0;
        std::int32_t _score_maxTransmitted = 0;
        std::int32_t _scoreToTransmit = 0;
        BOOST_DESCRIBE_CLASS(scoreSet, (),
                             (leaderBoardName, leaderBoardID, scoreKey, maxScoreKey, _transmitOk,
                              _transmitFail, _transmitted, _transmitRequested, _scoreActual,
                              _scoreMax, _score_maxTransmitted, _scoreToTransmit),
                             (), ())
    };
    struct achievement {
        std::string AchievementName;
        std::string AchievementID;
        Ref<Text> achievement_message;
        std::string scoreKey;
        std::int32_t MinScoreValue = 0;
        bool _reached = false;
        bool _transmitOk = false;
        bool _transmitFail = false;
        bool _transmitted = false;
        bool _transmitRequested = false;
        BOOST_DESCRIBE_CLASS(achievement, (),
                             (AchievementName, AchievementID, achievement_message, scoreKey,
                              MinScoreValue, _reached, _transmitOk, _transmitFail, _transmitted,
                              _transmitRequested),
                             (), ())
    };

    Ref<Text> StatusText;
    Ref<Text> achievementText;
    bool AutoConnectToGoogleAtStartup = true;
    bool showAchievementsUIAfterProzessing = false;
    std::vector<scoreSet> scoresToTransmit;
    std::vector<achievement> achievements;
    std::string autoConnectKey = "ML_Autoconnect";
    // The status log, printable.
    std::string debugText;

    void UI_call_authenticate();
    void UI_call_transmitscoreAndLeaderboard();
    void std_call_transmitScore();
    void UI_call_computeAchievements();
    void std_call_computeAchievements();
    void std_call_computeAchievements_ifConfigured();
    void UI_refreshSettings();
    // Signing in and reporting achievements are left to the service.
    void authenticate() {}
    void UI_Sign_out() {}
    void test_authenticate_only() {}
    void reportScores() {}
    bool compute_achievements() { return false; }

    // A score as stored: the larger of the float entry rounded to the nearest integer (halves
    // to even, held in the int32 range) and the int entry; 0 when absent.
    static std::int32_t readScore(const std::string& key);
    void mDebug(const std::string& text);

    void start() override;
    void update() override;

    BOOST_DESCRIBE_CLASS(Mobile_Leaderboard, (),
                         (StatusText, achievementText, AutoConnectToGoogleAtStartup,
                          showAchievementsUIAfterProzessing, scoresToTransmit, achievements,
                          autoConnectKey, debugText, UI_call_authenticate,
                          UI_call_transmitscoreAndLeaderboard, std_call_transmitScore,
                          UI_call_computeAchievements, std_call_computeAchievements,
                          std_call_computeAchievements_ifConfigured, UI_refreshSettings,
                          authenticate, UI_Sign_out, test_authenticate_only, reportScores),
                         (), ())

private:
    void readAutoConnect();
    void leaderboardCycle();
    void achievementCycle();
    void reportSet(std::size_t index);
    Routine refreshSettingsLater();

    bool _newAchivements = false;
    bool _stateAuth = false;
    bool _stateTransmittingScores = false;
    bool _stateCallingLeaderboard = false;
    bool _leaderboardRequested = false;
    bool _achievementRequested = false;
    bool _achievementUIRequested = false;
    bool _LeaderboardUIRequested = false;
    bool _stateAuth_a = false;
    bool _stateTransmittingAchievements_a = false;
    std::string oldTxt;
};

}  // namespace corvel
