/*
 * Drives a swipe detector through whole frames and checks which hooks fire, in which frame and in
 * what order. Input is set first and takes effect when the next frame runs, so the helpers pair
 * each change of pointer or key with a frame step. The hooks write into one shared log stamped
 * with the frame number, which the tests read and empty between phases. Drags, keys and the idle
 * curve all feed the same swipe vector, and several tests check how one source takes over from
 * another.
 */
#include "corvel/cards/Swipe.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

// Seconds per frame. Ten frames make the 0.2 s that a key-driven pointer needs to reach its
// target, and the expected frame numbers below depend on it.
constexpr float kDt = 0.02f;

// A world with one detector on a 1000 x 1000 screen; every hook notes "<frame> <hook>".
class SwipeTest : public ::testing::Test {
protected:
    SwipeTest() : swipe(world.createObject("Input").AddComponent<Swipe>()) {
        world.input().setScreen(1000, 1000);
        normSwipe& s = swipe.usualSwipes;
        listen(s.swipeUp, "swipeUp");
        listen(s.swipeDown, "swipeDown");
        listen(s.swipeLeft, "swipeLeft");
        listen(s.swipeRight, "swipeRight");
        listen(s.swipeUpPreview, "swipeUpPreview");
        listen(s.swipeDownPreview, "swipeDownPreview");
        listen(s.swipeLeftPreview, "swipeLeftPreview");
        listen(s.swipeRightPreview, "swipeRightPreview");
        listen(s.swipePreviewReset, "swipePreviewReset");
    }

    // The name is captured by value because the parameter is gone when the hook fires. The frame
    // number is read through this at firing time, so the entry carries the frame of the event and
    // not that of the registration.
    void listen(mEvent& hook, std::string name) {
        hook.AddListener([this, name] { fired.push_back(std::to_string(frame) + " " + name); });
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            // Counted before the step, so hooks fired during the very first step are logged as
            // frame 1.
            ++frame;
            world.frame(kDt);
        }
    }
    // Coordinates are pixels, and the state stays set for all n frames. A drag needs one call to
    // set its start and another to move.
    void pointer(bool held, float x, float y, int n = 1) {
        world.input().setPointer(held, {x, y});
        frames(n);
    }
    void press(std::string_view key) {
        world.input().pressKey(key);
        frames(1);
    }
    // Empties the log while returning it, so each expectation covers only the hooks fired since
    // the previous call.
    std::vector<std::string> take() { return std::exchange(fired, {}); }

    // Must stay declared before swipe: members are built in declaration order, and the constructor
    // creates the detector inside this world.
    World world;
    Swipe& swipe;
    int frame = 0;
    std::vector<std::string> fired;
};

struct DirectionCase {
    Vector3 v;
    SwipeDirections expected;
};

// The larger component chooses the limit, and the whole vector's length is then compared with it.
// For example, (0.3, 0.3) is a tie, so its length of about 0.42 is held against 0.2 and gives up,
// while (0.4, 0.1) has length 0.41 against 0.5 and gives none.
TEST_F(SwipeTest, DirectionUsesTheLimitOfTheDominantAxis) {
    swipe.usualSwipes.swipeDetectionLimit_LR = 0.5f;
    swipe.usualSwipes.swipeDetectionLimit_UD = 0.2f;
    const DirectionCase cases[] = {
        {{0.51f, 0, 0}, SwipeDirections::right},
        {{-0.51f, 0, 0}, SwipeDirections::left},
        {{0.5f, 0, 0}, SwipeDirections::none},  // at the limit is not beyond it
        {{0.4f, 0.1f, 0}, SwipeDirections::none},
        {{0, 0.21f, 0}, SwipeDirections::up},
        {{0.1f, -0.25f, 0}, SwipeDirections::down},
        {{0.3f, 0.3f, 0}, SwipeDirections::up},  // a tie belongs to up and down
        {{-0.3f, -0.3f, 0}, SwipeDirections::down},
        {{0.4f, 0.1f, 0.4f}, SwipeDirections::right},  // the length counts z
        {{0, 0, 0}, SwipeDirections::none},
    };
    for (const DirectionCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.v.x) + ", " + std::to_string(c.v.y) + ", " +
                     std::to_string(c.v.z));
        EXPECT_EQ(swipe.directionOf(c.v), c.expected);
    }
}

TEST_F(SwipeTest, StartPlacesKeyTargetsJustBeyondTheLimits) {
    swipe.usualSwipes.swipeDetectionLimit_LR = 0.5f;
    swipe.usualSwipes.swipeDetectionLimit_UD = 0.2f;
    // The limits have to be set before this first frame, which derives the key targets from them:
    // each target lies 0.01 past its limit, so 0.5 gives 0.51.
    frames(1);
    const Swipe::C_ScreenPosition& sp = swipe.screenPositions;
    const auto expectAt = [](Vector3 actual, Vector3 expected) {
        EXPECT_FLOAT_EQ(actual.x, expected.x);
        EXPECT_FLOAT_EQ(actual.y, expected.y);
        EXPECT_EQ(actual.z, expected.z);
    };
    expectAt(sp.left, {-0.51f, 0, 0});
    expectAt(sp.right, {0.51f, 0, 0});
    expectAt(sp.up, {0, 0.21f, 0});
    expectAt(sp.down, {0, -0.21f, 0});
    expectAt(sp.center, {});
    EXPECT_FALSE(sp.GetPositioningActive());
    EXPECT_FALSE(swipe.pressed);
}

// With the default limit, a move of 290 pixels on the 1000 pixel width stays silent and one of 310
// previews. Holding on at 900 adds no second preview, since the hook fires on a change of
// direction and not per frame.
TEST_F(SwipeTest, DragFiresPreviewOnceAndAnswersOnRelease) {
    frames(1);
    pointer(true, 500, 500);  // frame 2
    pointer(true, 790, 505);  // 29 %
    pointer(true, 810, 505);  // 31 %: frame 4
    pointer(true, 900, 510, 3);
    EXPECT_EQ(take(), (std::vector<std::string>{"4 swipeRightPreview"}));
    EXPECT_TRUE(swipe.pressed);
    EXPECT_FLOAT_EQ(swipe.mouseSwipeVector.x, 0.4f);
    // The release answers with the last held frame's vector, wherever the pointer is now.
    pointer(false, 500, 500);  // frame 8
    EXPECT_EQ(take(), (std::vector<std::string>{"8 swipeRight", "8 swipePreviewReset"}));
    EXPECT_FALSE(swipe.pressed);
    EXPECT_EQ(swipe.startPosition, (Vector3{}));
    EXPECT_EQ(swipe.stopPosition, (Vector3{}));

    // Back below the limit before release: the preview is withdrawn, no answer.
    pointer(true, 500, 500);
    pointer(true, 500, 150);  // frame 10
    pointer(true, 500, 300);  // frame 11
    pointer(false, 500, 300);
    frames(2);
    EXPECT_EQ(take(), (std::vector<std::string>{"10 swipeDownPreview", "11 swipePreviewReset"}));
}

TEST_F(SwipeTest, EachDirectionFiresItsOwnPreviewAndAnswer) {
    struct Case {
        float dx, dy;
        const char* preview;
        const char* answer;
    };
    const Case cases[] = {
        {400, 0, "swipeRightPreview", "swipeRight"},
        {-400, 0, "swipeLeftPreview", "swipeLeft"},
        {0, 400, "swipeUpPreview", "swipeUp"},
        {0, -400, "swipeDownPreview", "swipeDown"},
    };
    frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        pointer(true, 500, 500);
        pointer(true, 500 + c.dx, 500 + c.dy);
        // Taken after the move and before the release, so it names the frame in which the preview
        // must have fired.
        const std::string held = std::to_string(frame);
        pointer(false, 500, 500);
        const std::string released = std::to_string(frame);
        EXPECT_EQ(take(),
                  (std::vector<std::string>{held + " " + c.preview, released + " " + c.answer,
                                            released + " swipePreviewReset"}));
    }
}

TEST_F(SwipeTest, DragIsMeasuredAsFractionsOfEachScreenSide) {
    world.input().setScreen(1000, 2000);
    frames(1);
    pointer(true, 100, 100);
    // 250 of 1000 and 500 of 2000 both give 0.25. Neither side alone passes the limit, but the
    // length of about 0.35 does.
    pointer(true, 350, 600);  // 25 % of the width, 25 % of the height: a tie, so up
    EXPECT_FLOAT_EQ(swipe.swipeVector.x, 0.25f);
    EXPECT_FLOAT_EQ(swipe.swipeVector.y, 0.25f);
    EXPECT_EQ(swipe.direction, SwipeDirections::up);
    pointer(false, 350, 600);
    EXPECT_EQ(take(),
              (std::vector<std::string>{"3 swipeUpPreview", "4 swipeUp", "4 swipePreviewReset"}));
}

TEST_F(SwipeTest, ScaledVectorIsZeroUntilScaleIsConfigured) {
    frames(1);
    pointer(true, 500, 500);
    pointer(true, 900, 600);
    EXPECT_EQ(swipe.getScaledSwipeVector(), (Vector2{0, 0}));
    EXPECT_EQ(swipe.getSwipeVector(), (Vector2{0.4f, 0.1f}));
    // No frame runs between this and the checks, so the scale is applied when the getter is
    // called: 0.4 * 2 = 0.8 and 0.1 * -3 = -0.3.
    swipe.swipeScale = {2, -3};
    EXPECT_FLOAT_EQ(swipe.getScaledSwipeVector().x, 0.8f);
    EXPECT_FLOAT_EQ(swipe.getScaledSwipeVector().y, -0.3f);
    pointer(false, 900, 600);
    EXPECT_EQ(take(), (std::vector<std::string>{"3 swipeRightPreview", "4 swipeRight",
                                                "4 swipePreviewReset"}));
}

TEST_F(SwipeTest, KeyPreviewsAfterItsTravelTimeAndConfirmsOnSecondPress) {
    frames(1);
    press("LeftArrow");  // frame 2: sets the target; the pointer starts there
    EXPECT_TRUE(swipe.pressed);
    EXPECT_EQ(swipe.screenPositions.lastSetDirection, SwipeDirections::left);
    // Frames 3 to 11 cover nine tenths of the way to -0.31, which is about -0.28 and still within
    // the limit. The tenth travel frame reaches the target and triggers the preview.
    frames(9);  // 0.18 s of travel
    EXPECT_TRUE(take().empty());
    EXPECT_NEAR(swipe.swipeVector.x, -0.31f * 0.9f, 1e-5);
    frames(1);  // 0.2 s: just beyond the limit
    EXPECT_EQ(take(), (std::vector<std::string>{"12 swipeLeftPreview"}));
    frames(50);
    press("LeftArrow");  // frame 63
    EXPECT_EQ(take(), (std::vector<std::string>{"63 swipeLeft", "63 swipePreviewReset"}));
    EXPECT_FALSE(swipe.pressed);
    EXPECT_EQ(swipe.screenPositions.lastSetDirection, SwipeDirections::none);
    EXPECT_EQ(swipe.swipeVector, (Vector3{}));
}

TEST_F(SwipeTest, ConfirmingBeforeTheTargetIsReachedStillAnswers) {
    frames(1);
    press("UpArrow");
    frames(1);
    press("UpArrow");  // frame 4: the pointer has barely moved
    // One travel frame covers only about 0.03, so no preview was shown and no preview reset
    // follows the answer.
    EXPECT_EQ(take(), (std::vector<std::string>{"4 swipeUp"}));
}

TEST_F(SwipeTest, PointerDragOverridesKeyPositioning) {
    frames(1);
    press("RightArrow");
    frames(15);  // at the right target
    EXPECT_EQ(take(), (std::vector<std::string>{"12 swipeRightPreview"}));
    pointer(true, 500, 500);  // frame 18: the drag starts at zero
    pointer(true, 100, 500);  // frame 19
    // The drag only masks the key target. On release in frame 20 the vector returns to the right
    // target, so the right preview follows the left answer directly, without a reset between them.
    EXPECT_TRUE(swipe.screenPositions.GetPositioningActive());
    EXPECT_FLOAT_EQ(swipe.swipeVector.x, -0.4f);
    pointer(false, 100, 500);
    EXPECT_EQ(take(), (std::vector<std::string>{"18 swipePreviewReset", "19 swipeLeftPreview",
                                                "20 swipeLeft", "20 swipeRightPreview"}));
}

TEST_F(SwipeTest, KeysOfOneFrameAreHandledInOrder) {
    frames(1);
    // Left then right in one frame: the pointer heads right, no answer.
    world.input().pressKey("LeftArrow");
    // A key for another direction replaces the target instead of confirming. The preview still
    // comes ten frames later, as it does for a single press.
    world.input().pressKey("RightArrow");
    frames(1);
    EXPECT_EQ(swipe.screenPositions.lastSetDirection, SwipeDirections::right);
    frames(10);
    EXPECT_EQ(take(), (std::vector<std::string>{"12 swipeRightPreview"}));
    // Right confirms, then Space finds the pointer reset and does nothing more.
    world.input().pressKey("RightArrow");
    world.input().pressKey("Space");
    frames(1);
    EXPECT_EQ(take(), (std::vector<std::string>{"13 swipeRight", "13 swipePreviewReset"}));
    EXPECT_FALSE(swipe.pressed);
}

// Either the code or the name is enough to answer, and an entry with neither never does. Down and
// up hold for one frame, while GetKey lasts as long as the key is held.
TEST_F(SwipeTest, KeyConfigurationAnswersByCodeAndByName) {
    Swipe::C_KeyConfiguration byCode{KeyCode::LeftArrow, {}};
    Swipe::C_KeyConfiguration byBoth{KeyCode::LeftArrow, "A"};
    Swipe::C_KeyConfiguration none{KeyCode::None, {}};
    Input& input = world.input();

    input.setKey("A", true);
    frames(1);
    EXPECT_TRUE(byBoth.GetKeyDown());
    EXPECT_TRUE(byBoth.GetKey());
    EXPECT_FALSE(byCode.GetKeyDown());
    EXPECT_FALSE(byCode.GetKey());
    EXPECT_FALSE(none.GetKey());
    frames(1);
    EXPECT_FALSE(byBoth.GetKeyDown());
    EXPECT_TRUE(byBoth.GetKey());
    input.setKey("A", false);
    frames(1);
    EXPECT_TRUE(byBoth.GetKeyUp());
    EXPECT_FALSE(byBoth.GetKey());

    input.setKey("LeftArrow", true);
    frames(1);
    EXPECT_TRUE(byCode.GetKeyDown());
    EXPECT_TRUE(byBoth.GetKeyDown());
    input.setKey("LeftArrow", false);
    frames(1);
    EXPECT_TRUE(byCode.GetKeyUp());
    EXPECT_FALSE(none.GetKeyUp());
}

TEST_F(SwipeTest, RemappedKeyNameSteersThePointer) {
    // Replaces the whole entry, so the arrow key no longer steers and only the name is left to
    // match.
    swipe.keyMovements.left = {KeyCode::None, "A"};
    frames(1);
    press("LeftArrow");
    EXPECT_FALSE(swipe.pressed);
    press("A");
    frames(1);
    press("A");
    EXPECT_EQ(take(), (std::vector<std::string>{"5 swipeLeft"}));
}

TEST_F(SwipeTest, IdleCurveIsSampledAfterTheFrameAndStopsAtTheFirstTouch) {
    swipe.idleConfig.startIdle = true;
    // With these two keys the curve's value equals its time, so the expected vectors can be
    // written as multiples of the frame time.
    swipe.idleConfig.idleCurve.keys = {{0, 0}, {1, 1}};
    swipe.usualSwipes.swipeDetectionLimit_LR = 0.25f;
    frames(6);
    // The late step of frame n samples the curve at (n - 1) frame times; the next frame's
    // vector takes that sample.
    EXPECT_TRUE(swipe.getIdleSwipeActive());
    EXPECT_NEAR(swipe.idleConfig.evaluation, 5 * kDt, 1e-5);
    EXPECT_NEAR(swipe.swipeVector.x, 4 * kDt, 1e-5);
    EXPECT_NEAR(swipe.actualSwipeDistance, 4 * kDt, 1e-5);
    // Frame 14 takes the sample at 0.24, still under the limit of 0.25, so the preview has to wait
    // for frame 15.
    frames(15);  // frame 15 takes the sample at 0.26
    EXPECT_EQ(take(), (std::vector<std::string>{"15 swipeRightPreview"}));

    pointer(true, 500, 500);
    EXPECT_FALSE(swipe.getIdleSwipeActive());
    EXPECT_EQ(swipe.idleConfig.evaluation, 0);
    // Five released frames show that the hint does not resume by itself once a touch has ended it.
    pointer(false, 500, 500, 5);
    EXPECT_FALSE(swipe.getIdleSwipeActive());
    EXPECT_EQ(swipe.swipeVector, (Vector3{}));
    EXPECT_EQ(take(), (std::vector<std::string>{"22 swipePreviewReset"}));

    // Switched on again, the hint restarts from the curve's beginning until the next touch.
    swipe.setIdleSwipeActive(true);
    // The three late steps sample at 0, 1 and 2 frame times, and the third frame's vector takes
    // the second of these samples.
    frames(3);
    EXPECT_NEAR(swipe.swipeVector.x, 1 * kDt, 1e-5);
    // A key press ends the hint just as a touch does.
    press("UpArrow");
    EXPECT_FALSE(swipe.getIdleSwipeActive());
    EXPECT_EQ(swipe.idleConfig.idleTime, 0);
}

}  // namespace
}  // namespace corvel
