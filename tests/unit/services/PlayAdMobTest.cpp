// The ads adapter on the local advertising service: hook order, the debug list, requests and
// callbacks that never arrive inside the call that caused them.

#include <gtest/gtest.h>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/services/PlayAdMob.hpp"

namespace corvel {
namespace {

using Lines = std::vector<std::string>;

class PlayAdMobTest : public testing::Test {
protected:
    PlayAdMobTest() {
        service = &world.createObject("Service").AddComponent<AdServiceStandIn>();
        // Without a load delay the answer to a request comes in the next frame, never within the
        // request itself.
        service->loadDelay = 0;
    }
    PlayAdMob& addAds() {
        PlayAdMob& ads = world.createObject("Ads").AddComponent<PlayAdMob>();
        // The frame lets the component start before a test uses it, so anything the start reads,
        // such as stored switches or the service's settings, must be set up before this call.
        world.frame(0.02f);  // started
        return ads;
    }
    void note(mDescribedEvent& hook, std::string name) {
        // All hooks write to the one journal, so its order is the order in which they were
        // invoked. The listener holds a pointer to the fixture, which outlives the world's frames.
        hook.event.AddListener([this, name] { journal.push_back(name); });
    }

    World world;
    AdServiceStandIn* service = nullptr;
    Lines journal;
};

TEST_F(PlayAdMobTest, AFailureMessageInvokesTheGeneralTheKindsAndTheMessagesHookInOrder) {
    service->interstitialFailure = "ERROR_CODE_NO_FILL";
    PlayAdMob& ads = addAds();
    note(ads.generalEvents.OnError, "OnError");
    PlayAdMob::C_Error_Events& errors = ads.eventsInterstitial.errorEvents;
    note(errors.OnAdFailesToLoad, "OnAdFailesToLoad");
    note(errors.OnNO_FILL, "OnNO_FILL");
    // This hook is noted although it must stay quiet: the full comparison below then shows that
    // only the hook matching the message is invoked.
    note(errors.OnNETWORK_ERROR, "OnNETWORK_ERROR");
    ads.RequestInterstitial();
    EXPECT_TRUE(journal.empty()) << "a callback arrived inside the request";
    world.frame(0.02f);
    EXPECT_EQ(journal, (Lines{"OnError", "OnAdFailesToLoad", "OnNO_FILL"}));
}

TEST_F(PlayAdMobTest, TheDebugListKeepsTheLatestTwentyLines) {
    PlayAdMob& ads = addAds();
    ads.outputMessages.clear();
    // The twenty-first line pushes out the oldest, so the list runs from 2 to 21.
    for (int i = 1; i <= 21; ++i) ads.mPrint(std::to_string(i));
    ASSERT_EQ(ads.outputMessages.size(), 20u);
    EXPECT_EQ(ads.outputMessages.front(), "2");
    EXPECT_EQ(ads.outputMessages.back(), "21");
}

TEST_F(PlayAdMobTest, AnAbsentSwitchIsWrittenAsEnabled) {
    ASSERT_FALSE(SecureKeystash::HasKey("adsEnabled"));
    PlayAdMob& ads = addAds();
    EXPECT_TRUE(ads.adsSaveEnabled);
    EXPECT_TRUE(SecureKeystash::HasKey("adsEnabled"));
    // The switch is written as true and not merely created, so a later launch reads the same
    // answer.
    EXPECT_TRUE(SecureKeystash::GetBool("adsEnabled"));
    EXPECT_EQ(service->appId, ads.ids.appID_ANDROID);
}

TEST_F(PlayAdMobTest, BirthdaysThatAreNoDateAreLeftOutWithALine) {
    PlayAdMob& ads = addAds();
    struct Case {
        int day, month, year;
        std::string expected;
    };
    // 2024 is a leap year and 2023 is not, so 29 February passes only in the first. April has no
    // 31st day, and day 0 and month 13 do not exist. A year below 1000 is valid and is padded to
    // four digits.
    for (const Case& c :
         {Case{29, 2, 2024, "2024-02-29"}, Case{29, 2, 2023, ""}, Case{31, 4, 1985, ""},
          Case{0, 1, 1985, ""}, Case{1, 13, 1985, ""}, Case{1, 1, 985, "0985-01-01"}}) {
        // The list is emptied for each case, so the check below sees only the line this birthday
        // caused: one for a refused date, none for a good one.
        ads.outputMessages.clear();
        ads.SetBirthday(true, c.day, c.month, c.year);
        EXPECT_EQ(ads.CreateAdRequest().birthday, c.expected) << c.day << "." << c.month;
        EXPECT_EQ(ads.outputMessages.empty(), !c.expected.empty()) << c.day << "." << c.month;
    }
}

TEST_F(PlayAdMobTest, AFailedLoadIsRetriedOncePerFrameUntilTheLimit) {
    service->bannerFailure = "ERROR_CODE_INTERNAL_ERROR";
    PlayAdMob& ads = addAds();
    ads.bannerConfiguration.retryOnLoadFail = true;
    ads.maxLoadFailuresInRow = 4;
    ads.RequestBanner();
    // Twenty frames are far more than four loads need, so a retry beyond the limit would show in
    // the request count.
    for (int i = 0; i < 20; ++i) world.frame(0.02f);
    // Four loads fail; the fourth stops the retries.
    EXPECT_EQ(service->requests.size(), 4u);
    int stopLines = 0;
    // The comparison adds 1 for each matching line, which proves that the stop is announced once
    // and not in every later frame.
    for (const std::string& line : ads.outputMessages)
        stopLines += line == "No more retries after 4 failed loads in a row.";
    EXPECT_EQ(stopLines, 1);
}

TEST_F(PlayAdMobTest, ADestroyedComponentLeavesTheSharedVideoAndItsAdsBehind) {
    PlayAdMob& ads = addAds();
    ads.RequestInterstitial();
    ads.RequestRewardBasedVideo();
    // The handler is listed under the name of the component's object.
    EXPECT_EQ(service->rewardedVideoHandlers, (Lines{"Ads"}));
    // Both requests are still open when the object goes, so their answers land with no component
    // left to receive them.
    world.destroy(ads.gameObject());
    world.frame(0.02f);  // the loads would land now
    world.frame(0.02f);
    EXPECT_TRUE(service->rewardedVideoHandlers.empty());
    // The rewarded video belongs to the service and finishes loading regardless; only the
    // component's handler is taken off it.
    EXPECT_TRUE(service->rewardedVideo().isLoaded());
    EXPECT_EQ(PlayAdMob::bannerView, nullptr);
}

TEST_F(PlayAdMobTest, TheRewardComesWhenTheCountdownEndsAndTheVideoIsGoneAfterClosing) {
    service->rewardCountdown = 0.1f;
    PlayAdMob& ads = addAds();
    note(ads.eventsRewardBasedVideo.OnRewardBasedVideoRewarded, "rewarded");
    note(ads.eventsRewardBasedVideo.OnRewardBasedVideoClosed, "closed");
    ads.RequestRewardBasedVideo();
    world.frame(0.02f);
    ads.ShowRewardBasedVideo();
    EXPECT_EQ(service->showing, "rewardedVideo");
    // The countdown of 0.1 seconds takes five frames of 0.02. Three frames reach 0.06, too early
    // for the reward; five more reach 0.16, well past it.
    for (int i = 0; i < 3; ++i) world.frame(0.02f);
    EXPECT_TRUE(journal.empty());
    for (int i = 0; i < 5; ++i) world.frame(0.02f);
    EXPECT_EQ(journal, (Lines{"rewarded"}));
    service->close();
    world.frame(0.02f);
    EXPECT_EQ(journal, (Lines{"rewarded", "closed"}));
    // A shown video is used up by closing, so showing again needs a new request; without one the
    // call only writes the line below.
    EXPECT_FALSE(service->rewardedVideo().isLoaded());
    ads.ShowRewardBasedVideo();
    EXPECT_EQ(ads.outputMessages.back(), "Reward based video ad is not ready yet");
}

TEST_F(PlayAdMobTest, ThePlayerCanTakeTheRewardEarlyAndLeaveFromTheBanner) {
    service->rewardCountdown = 60;
    PlayAdMob& ads = addAds();
    note(ads.eventsRewardBasedVideo.OnRewardBasedVideoRewarded, "rewarded");
    note(ads.eventsBanner.OnAdLeftApplication, "left banner");
    ads.RequestBanner();
    ads.RequestRewardBasedVideo();
    world.frame(0.02f);
    ads.ShowRewardBasedVideo();
    world.frame(0.02f);
    // The countdown is 60 seconds, so the reward can only come from this call. Like the other
    // callbacks it waits for a frame.
    service->reward();
    EXPECT_TRUE(journal.empty());
    world.frame(0.02f);
    world.frame(0.02f);
    EXPECT_EQ(journal, (Lines{"rewarded"}));
    service->close();
    // The video is closed first, so the banner is the ad left on screen and its hook gets the
    // notice. The closing itself leaves no entry because this test does not note that hook.
    service->leaveApplication();
    world.frame(0.02f);
    EXPECT_EQ(journal, (Lines{"rewarded", "left banner"}));
}

}  // namespace
}  // namespace corvel
