// Leaderboard reports on the local social service: score reads, failures, the auto-connect
// setting and a player who never signs in.

#include <gtest/gtest.h>

#include <limits>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/SocialServiceStandIn.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/services/Mobile_Leaderboard.hpp"

namespace corvel {
namespace {

class MobileLeaderboardTest : public testing::Test {
protected:
    MobileLeaderboardTest() {
        // The world owns the component; the fixture only keeps a pointer to it. With no report
        // delay, the answer to a report falls within the few frames that a test runs.
        service = &world.createObject("Social").AddComponent<SocialServiceStandIn>();
        service->reportDelay = 0;
    }
    Mobile_Leaderboard& addBoard() {
        Mobile_Leaderboard& board = world.createObject("Board").AddComponent<Mobile_Leaderboard>();
        board.scoresToTransmit.push_back({});
        board.scoresToTransmit[0].leaderBoardID = "best";
        board.scoresToTransmit[0].scoreKey = "score";
        board.scoresToTransmit[0].maxScoreKey = "score_best";
        return board;
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) world.frame(0.02f);
    }

    World world;
    SocialServiceStandIn* service = nullptr;
};

// The float reading rounds halves to the even neighbour, so "2.5" gives 2 and "3.5" gives 4.
// "-7.6" gives 0 because its rounded float, -8, loses to an int reading of 0, while "-7" is -7 in
// both readings. "1E+10" is held at the largest 32-bit value.
TEST_F(MobileLeaderboardTest, AScoreReadsAsTheLargerOfItsRoundedFloatAndItsInt) {
    struct Case {
        const char* stored;
        std::int32_t expected;
    };
    for (const Case& c :
         {Case{"7.6", 8}, Case{"7", 7}, Case{"2.5", 2}, Case{"3.5", 4}, Case{"-7.6", 0},
          Case{"-7", -7}, Case{"1E+10", 2147483647}, Case{"abc", 0}}) {
        SecureKeystash::SetString("s", c.stored);
        EXPECT_EQ(Mobile_Leaderboard::readScore("s"), c.expected) << c.stored;
    }
    EXPECT_EQ(Mobile_Leaderboard::readScore("absent"), 0);
}

TEST_F(MobileLeaderboardTest, AFailedReportIsMarkedAndWritesNothing) {
    service->failReports = true;
    SecureKeystash::SetInt("score", 30);
    Mobile_Leaderboard& board = addBoard();
    board.UI_call_transmitscoreAndLeaderboard();
    frames(5);
    const Mobile_Leaderboard::scoreSet& set = board.scoresToTransmit[0];
    EXPECT_TRUE(set._transmitFail);
    // A failed report still counts as transmitted, which is what keeps the second call below from
    // sending it again.
    EXPECT_TRUE(set._transmitted);
    EXPECT_FALSE(set._transmitOk);
    EXPECT_FALSE(SecureKeystash::HasKey("score_maxTransmit"));
    EXPECT_TRUE(world.store().leaderboards().empty());
    // Not tried again in the same scene.
    board.UI_call_transmitscoreAndLeaderboard();
    frames(5);
    EXPECT_EQ(service->reports.size(), 1u);
    // The leaderboard screen opens on both calls, whether or not a report goes out with it.
    EXPECT_EQ(service->leaderboardScreenOpened, 2);
}

TEST_F(MobileLeaderboardTest, AutoConnectStoredAsZeroKeepsTheAutomaticReportsBack) {
    // The setting is stored before the board exists, so the board finds it on its first frame.
    world.store().SetInt("ML_Autoconnect", 0);
    Mobile_Leaderboard& board = addBoard();
    frames(1);
    board.std_call_transmitScore();
    frames(5);
    EXPECT_TRUE(service->reports.empty());
    EXPECT_EQ(board.debugText, "");
    world.store().SetInt("ML_Autoconnect", 1);
    // The changed setting is followed by a refresh and some frames before the next transmit, which
    // then sends the one report.
    board.UI_refreshSettings();
    frames(10);
    board.std_call_transmitScore();
    frames(5);
    EXPECT_EQ(service->reports.size(), 1u);
}

TEST_F(MobileLeaderboardTest, APlayerWhoNeverSignsInLeavesOneWaitingLine) {
    service->signOut();
    Mobile_Leaderboard& board = addBoard();
    board.UI_call_transmitscoreAndLeaderboard();
    frames(20);
    // Twenty frames pass without a sign-in, so a line written once per frame would show up here as
    // repeats.
    EXPECT_EQ(board.debugText, "Beging transmit and Score\nWaiting for authentication\n");
    EXPECT_TRUE(service->reports.empty());
}

TEST_F(MobileLeaderboardTest, EachBoardKeepsItsBestScoresBestFirst) {
    // Multiplying by 7 modulo 13 visits 1 to 12 once each in mixed order: 7, 1, 8, 2, 9 and so on.
    // The board therefore has to sort what it gets, and of the twelve scores the two lowest, 1 and
    // 2, drop out.
    for (std::int64_t score = 1; score <= 12; ++score)
        world.store().addLeaderboardScore("b", score * 7 % 13);
    const std::vector<std::int64_t> expected{12, 11, 10, 9, 8, 7, 6, 5, 4, 3};
    EXPECT_EQ(world.store().leaderboards().at("b"), expected);
}

}  // namespace
}  // namespace corvel
