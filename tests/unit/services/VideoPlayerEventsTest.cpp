// Video clips get their lengths from the game folder; the events component passes the player's
// notifications on as hooks only while it exists.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "corvel/content/GameFolder.hpp"
#include "corvel/platform/VideoPlayer.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/services/VideoPlayerEvents.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

TEST(VideoLengths, AVideoKnowsItsLengthAndOtherFilesHaveNone) {
    // Installing the folder fills the world's resources, where the clips are then found by name.
    const GameFolder game =
        GameFolder::load(fs::path(CORVEL_TEST_DIR) / "scenes" / "videoevents" / "game");
    World world;
    game.install(world, builtinRegistry());
    const VideoClip* clip = world.resources().findVideo("Clip");
    const VideoClip* broken = world.resources().findVideo("Broken");  // text, named .webm
    ASSERT_TRUE(clip && broken);
    EXPECT_NEAR(clip->length, 1.0f, 1e-3);
    // A file that cannot be read as a video still becomes a clip, with length 0, so a user of the
    // length has to expect zero.
    EXPECT_EQ(broken->length, 0);
}

TEST(VideoPlayerEventsLifetime, TheHooksLeaveThePlayerWhenTheComponentIsDestroyed) {
    World world;
    Lines heard;
    SceneObject& object = world.createObject("Intro");
    auto& player = object.AddComponent<VideoPlayer>();
    // The clip lasts 0.1 seconds, five frames of 0.02, so the six frames below run past its end.
    player.clip = &world.resources().addVideo("Clip", "clip.webm", 0.1f);
    auto& events = object.AddComponent<VideoPlayerEvents>();
    events.events.OnStarted.event.AddListener([&] { heard.push_back("started"); });
    events.events.OnEndReached.event.AddListener([&] { heard.push_back("end"); });
    player.Play();
    for (int i = 0; i < 6; ++i) world.frame(0.02f);
    EXPECT_EQ(heard, (Lines{"started", "end"}));

    // Only the events component is destroyed. Its object and the player stay, so the player can
    // still be driven through the reference below.
    world.destroy(events);
    world.frame(0.02f);
    player.Play();
    player.Seek(0.05f);
    // Playing, seeking and an error would each raise a notification; none may reach the hooks any
    // more.
    player.RaiseError("gone");
    EXPECT_EQ(heard, (Lines{"started", "end"}));
    // Empty listener lists show that the player holds no callback into the destroyed component,
    // which a silent journal alone would not prove.
    EXPECT_TRUE(player.started.empty());
    EXPECT_TRUE(player.errorReceived.empty());
    EXPECT_TRUE(player.seekCompleted.empty());
}

}  // namespace
}  // namespace corvel
