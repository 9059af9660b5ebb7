// The music player's song choice and its timer, on a world built in code; the scene cases in
// tests/scenes/music* and sound* show the rest as authors wire it.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/World.hpp"
#include "corvel/services/MusicPlayer.hpp"

namespace corvel {
namespace {

class MusicPlayerTest : public testing::Test {
protected:
    MusicPlayerTest() {
        // The playlist is three songs of ten seconds with indices 0 to 2; the timings in the tests
        // rest on that length.
        for (const char* name : {"One", "Two", "Three"})
            player_._audioClips.emplace_back(&world_.resources().addClip(name, "x.ogg", 10));
        player_.mainAudio = &source_;
    }
    std::string playing() const { return source_.clip ? source_.clip->name : "none"; }
    void seconds(float total) {
        // Rounding keeps the frame count exact: 4.8 seconds are 240 frames, where cutting off a
        // float quotient just below 240 would lose one.
        for (int i = 0; i < static_cast<int>(std::lround(total / 0.02f)); ++i) world_.frame(0.02f);
    }

    // The world must stay declared first, since the initialisers of the two references below
    // create their objects in it. The constructor body runs after all three.
    World world_;
    AudioSource& source_ = world_.createObject("Speaker").AddComponent<AudioSource>();
    MusicPlayer& player_ = world_.createObject("Music").AddComponent<MusicPlayer>();
};

TEST_F(MusicPlayerTest, ARememberedIndexBeyondThePlaylistStartsItsLastSong) {
    // The index is stored before the first frame, in which the player picks its song. 7 is held at
    // 2, the last song, and the next one wraps round to 0.
    SecureKeystash::SetInt("MusicIndex", 7);
    world_.frame(0.02f);
    EXPECT_EQ(playing(), "Three");
    player_.nextSong();
    EXPECT_EQ(playing(), "One");
    EXPECT_EQ(SecureKeystash::GetInt("MusicIndex"), 0);
}

TEST_F(MusicPlayerTest, IndicesAreHeldInThePlaylist) {
    // Negative indices go to the first song and those past the end to the last, here 2. An empty
    // playlist gives 0, so a caller must still check that there is a song.
    for (const auto& [index, held] : {std::pair{-3, 0}, {1, 1}, {3, 2}, {INT32_MAX, 2}})
        EXPECT_EQ(player_.clipIndex(index), held) << index;
    player_._audioClips.clear();
    EXPECT_EQ(player_.clipIndex(5), 0);
}

TEST_F(MusicPlayerTest, TestNextSkipsOnceOnTheNextFrame) {
    world_.frame(0.02f);
    player_.testNext = true;
    world_.frame(0.02f);
    EXPECT_EQ(playing(), "Two");
    EXPECT_FALSE(player_.testNext);
    world_.frame(0.02f);
    EXPECT_EQ(playing(), "Two");
}

TEST_F(MusicPlayerTest, TheHeadStartOfTheNextSongIsHeldAtFiveSeconds) {
    player_.fadeDuration = 99;
    world_.frame(0.02f);
    // A ten-second song with a head start of five changes at about 5 seconds: after 4.8 the first
    // still plays, after 5.2 the second does. The 99 seconds asked for would have changed it at
    // once.
    seconds(4.8f);
    EXPECT_EQ(playing(), "One");
    seconds(0.4f);
    EXPECT_EQ(playing(), "Two");
}

TEST_F(MusicPlayerTest, ADisabledPlayerIsSilentAndStartsItsSongAgainWhenEnabled) {
    world_.frame(0.02f);
    seconds(5);
    player_.setEnabled(false);
    EXPECT_FALSE(source_.isPlaying);
    seconds(20);  // no song ends while the player is off
    EXPECT_EQ(playing(), "One");
    player_.setEnabled(true);
    EXPECT_TRUE(source_.isPlaying);
    EXPECT_EQ(source_.time, 0);
    seconds(9.8f);  // the whole song is left
    EXPECT_EQ(playing(), "One");
    seconds(0.4f);
    EXPECT_EQ(playing(), "Two");
}

TEST_F(MusicPlayerTest, ASourceSwitchedBackOnStaysSilentWhenTheMusicWasStopped) {
    world_.frame(0.02f);
    // A stop is remembered across the source being switched off and on; only after play() does the
    // returning source sound again.
    player_.stop();
    source_.setEnabled(false);
    world_.frame(0.02f);
    source_.setEnabled(true);
    world_.frame(0.02f);
    EXPECT_FALSE(source_.isPlaying);
    player_.play();
    source_.setEnabled(false);
    world_.frame(0.02f);
    source_.setEnabled(true);
    world_.frame(0.02f);
    EXPECT_TRUE(source_.isPlaying);
}

}  // namespace
}  // namespace corvel
