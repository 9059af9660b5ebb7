// The window's sound through SDL_mixer, on SDL's dummy output, which mixes without hardware.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "SdlAudioDevice.hpp"
#include "corvel/platform/ClipLength.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;

// Builds a clip from the test games' audio folder, named after the file without its extension and
// with its length read from the file.
AudioClip clipOf(const char* file) {
    AudioClip clip;
    clip.file = fs::path(CORVEL_TEST_DIR) / "games" / "clips" / "audio" / file;
    clip.name = clip.file.stem().string();
    clip.length = clipLength(clip.file);
    return clip;
}

TEST(SdlAudioDeviceTest, PlaysWavAndOggClipsStopsThemAndSetsTheMasterVolume) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The driver is chosen through the environment when the device opens, so the variable must be
    // set first.
    const std::shared_ptr<SdlAudioDevice> device = SdlAudioDevice::open();
    ASSERT_TRUE(device);
    const AudioClip beep = clipOf("Beep.wav");
    const AudioClip theme = clipOf("Theme.ogg");
    const int first = device->play(beep, 0.5f, false);
    // The theme loops, so it can not run out before the counts below are taken.
    const int second = device->play(theme, 1, true);
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    EXPECT_NE(first, second);
    // Channel -1 stands for all channels, so this counts every sound playing.
    EXPECT_EQ(Mix_Playing(-1), 2);
    device->setMasterVolume(0.5f);
    // A volume of -1 only asks for the current one.
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME / 2);
    device->stop(second);
    EXPECT_EQ(Mix_Playing(-1), 1);
    device->stop(second);  // a handle that has stopped stops nothing else
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(device->play(clipOf("Noise.ogg"), 1, false), -1);
}

}  // namespace
}  // namespace corvel
