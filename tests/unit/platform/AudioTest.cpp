// Clips get their lengths from the game folder; a source's playing state follows them
// headless, whatever device makes (or does not make) the sound, and the listeners show the
// master volume.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "corvel/content/GameFolder.hpp"
#include "corvel/platform/Audio.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {
namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

TEST(ClipLengths, WavAndOggClipsKnowTheirLengthAndOtherFilesHaveNone) {
    const GameFolder game = GameFolder::load(fs::path(CORVEL_TEST_DIR) / "games" / "clips");
    World world;
    game.install(world, builtinRegistry());
    struct Case {
        const char* name;
        float length;
    };
    for (const Case& c : {
             Case{"Beep", 0.25f},    // 8 kHz mono 16-bit PCM
             Case{"Cut", 0.125f},    // the same, cut short: only the bytes present count
             Case{"Silent", 0},      // a header without samples
             Case{"Empty", 0},       // no bytes at all
             Case{"Theme", 1.5f},    // 8 kHz mono Vorbis
             Case{"Stereo", 0.75f},  // 11025 Hz stereo Vorbis, 8269 samples
             Case{"Noise", 0},       // named .ogg, but text
         }) {
        const AudioClip* clip = world.resources().findClip(c.name);
        ASSERT_TRUE(clip) << c.name;
        EXPECT_NEAR(clip->length, c.length, 1e-4) << c.name;
    }
}

// Records what the sources ask of their device.
class JournalDevice : public AudioDevice {
public:
    int play(const AudioClip& clip, float volume, bool loop) override {
        log.push_back("play " + clip.name + " " + std::to_string(volume) + (loop ? " loop" : ""));
        return fail ? -1 : next++;
    }
    void stop(int channel) override { log.push_back("stop " + std::to_string(channel)); }
    void setVolume(int channel, float volume) override {
        log.push_back("volume " + std::to_string(channel) + " " + std::to_string(volume));
    }
    void setMasterVolume(float volume) override {
        log.push_back("master " + std::to_string(volume));
    }

    Lines log;
    bool fail = false;
    int next = 4;
};

class AudioSourceTest : public testing::Test {
protected:
    AudioSourceTest() {
        world_.audio().setDevice(device_);
        world_.log().addSink([this](const LogLine& line) { lines_.push_back(line.text); });
        source_.clip = &world_.resources().addClip("Beep", "beep.wav", 0.1f);
    }
    void frames(int count) {
        for (int i = 0; i < count; ++i) world_.frame(0.02f);
    }

    World world_;
    std::shared_ptr<JournalDevice> device_ = std::make_shared<JournalDevice>();
    Lines lines_;
    // Typed as content makes it, so the source can be copied.
    AudioSource& source_ = static_cast<AudioSource&>(world_.createObject("Speaker").addComponent(
        std::make_unique<AudioSource>(), builtinRegistry().find("AudioSource")));
};

TEST_F(AudioSourceTest, PlaysForItsClipsLengthLoopsWhenToldAndStopsOnItsDevice) {
    source_.Play();
    EXPECT_TRUE(source_.isPlaying);
    frames(4);
    EXPECT_TRUE(source_.isPlaying);
    frames(2);
    EXPECT_FALSE(source_.isPlaying);

    source_.loop = true;
    source_.Play();
    frames(12);
    EXPECT_TRUE(source_.isPlaying);
    EXPECT_NEAR(source_.time, 0.04f, 1e-4);
    source_.setMute(true);
    world_.find("Speaker")->SetActive(false);  // a source that goes out of the scene stops
    EXPECT_FALSE(source_.isPlaying);
    world_.audio().setMasterVolume(7);
    EXPECT_EQ(world_.audio().masterVolume(), 1);
    EXPECT_EQ(device_->log,
              (Lines{"master 1.000000", "play Beep 1.000000", "stop 4", "play Beep 1.000000 loop",
                     "volume 5 0.000000", "stop 5", "master 1.000000"}));
}

TEST_F(AudioSourceTest, ALoopChangedWhilePlayingTakesEffectAtTheEndOfThePass) {
    source_.Play();
    source_.loop = true;  // the device plays it once: the source starts it again
    frames(6);
    EXPECT_TRUE(source_.isPlaying);
    source_.loop = false;  // now the device repeats it: the source stops it
    frames(5);
    EXPECT_FALSE(source_.isPlaying);
    EXPECT_EQ(device_->log, (Lines{"master 1.000000", "play Beep 1.000000", "stop 4",
                                   "play Beep 1.000000 loop", "stop 5"}));
}

TEST_F(AudioSourceTest, PlaysInRealTimeUnderAnyTimeScale) {
    world_.time().timeScale = 0;
    source_.Play();
    frames(3);
    EXPECT_NEAR(source_.time, 0.06f, 1e-4);
}

TEST_F(AudioSourceTest, ADisabledSourceDoesNotPlayAndSaysSo) {
    source_.setEnabled(false);
    source_.Play();
    EXPECT_FALSE(source_.isPlaying);
    EXPECT_EQ(device_->log, (Lines{"master 1.000000"}));
    EXPECT_EQ(
        lines_,
        (Lines{"AudioSource on 'Speaker': a disabled source does not play the clip 'Beep'."}));
}

TEST_F(AudioSourceTest, ACopyOfAPlayingSourceIsSilentAndLeavesTheOriginalsChannelAlone) {
    source_.Play();
    SceneObject& copy = world_.instantiate(source_.gameObject());
    AudioSource* copied = copy.GetComponent<AudioSource>();
    ASSERT_TRUE(copied);
    EXPECT_FALSE(copied->isPlaying);
    copied->Stop();
    EXPECT_TRUE(source_.isPlaying);
    EXPECT_EQ(device_->log, (Lines{"master 1.000000", "play Beep 1.000000"}));
}

TEST_F(AudioSourceTest, AClipThatCanNotPlayIsReportedAndTheGameGoesOnAsIfItPlayed) {
    device_->fail = true;
    source_.clip = nullptr;
    source_.Play();  // no clip: nothing at all
    EXPECT_FALSE(source_.isPlaying);
    source_.clip = &world_.resources().addClip("Gone", "gone.ogg", 1);
    source_.Play();
    EXPECT_TRUE(source_.isPlaying);
    EXPECT_EQ(lines_, (Lines{"AudioSource on 'Speaker': the clip 'Gone' can not be played."}));
}

TEST(AudioListenerTest, EveryListenerShowsTheMasterVolumeAndSetsIt) {
    World world;
    world.audio().setMasterVolume(0.25f);
    AudioListener& first = world.createObject("Ear").AddComponent<AudioListener>();
    EXPECT_EQ(first.volume, 0.25f);
    SceneObject& second = world.createObject("Other");
    AudioListener& other = second.AddComponent<AudioListener>();
    other.setVolume(0.5f);
    EXPECT_EQ(world.audio().masterVolume(), 0.5f);
    EXPECT_EQ(first.volume, 0.5f);
    world.destroy(second);
    world.frame(0.02f);
    world.audio().setMasterVolume(-3);  // a gone listener is left out
    EXPECT_EQ(first.volume, 0);
}

}  // namespace
}  // namespace corvel
