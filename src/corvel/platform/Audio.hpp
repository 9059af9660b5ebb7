#pragma once

// Sound: the device a window plays through (a silent one headless), the world's master
// volume with the listeners that show it, and the audio source component, whose playing state
// follows its clip's length whether or not a device makes a sound.

#include <boost/describe.hpp>
#include <memory>
#include <vector>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/Resources.hpp"

namespace corvel {

// Plays clips on channels of its own numbering.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    // A channel (0 or more), or -1 when the clip can not play; the device logs why.
    virtual int play(const AudioClip& clip, float volume, bool loop) = 0;
    virtual void stop(int channel) = 0;
    // Volume 0..1 of a playing channel, before the master volume.
    virtual void setVolume(int channel, float volume) = 0;
    virtual void setMasterVolume(float volume) = 0;
};

// The silent device: every clip "plays" on channel 0 without a sound.
std::shared_ptr<AudioDevice> makeSilentAudioDevice();

class AudioListener;

class Audio {
public:
    Audio() : device_(makeSilentAudioDevice()) {}

    AudioDevice& device() { return *device_; }
    const std::shared_ptr<AudioDevice>& sharedDevice() const { return device_; }
    // From the next play on; sources already playing keep the device they started on.
    void setDevice(std::shared_ptr<AudioDevice> device);
    float masterVolume() const { return masterVolume_; }
    // Clamped to 0..1; anything not a number is silence. Every listener shows the new volume.
    void setMasterVolume(float volume);
    // Shows the master volume from now on, until the listener is gone.
    void addListener(AudioListener& listener);

private:
    std::shared_ptr<AudioDevice> device_;
    float masterVolume_ = 1;
    std::vector<Ref<AudioListener>> listeners_;
};

// The ear of the scene: its volume is the world's master volume, which every source plays
// under. Setting the volume here sets the master volume.
class AudioListener : public Component {
public:
    // State: equal to the master volume at all times, whatever a scene file sets.
    float volume = 1;

    void setVolume(float newVolume);

    void awake() override;

    BOOST_DESCRIBE_CLASS(AudioListener, (), (volume, setVolume), (), ())
};

class AudioSource : public Component {
public:
    Ref<AudioClip> clip;
    float volume = 1;
    // Read at the end of each pass through the clip, so a change while playing takes effect.
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    float time = 0;  // seconds into the clip
    // State: set by Play, cleared by Stop, by the end of a clip that does not loop and by
    // disabling the source; a copy or a scene file starts without it.
    bool isPlaying = false;

    // From the start of the clip. A source without a clip stays silent, and so does one that
    // is disabled or whose object is inactive (with a warning: nothing would stop it).
    void Play();
    void Stop();
    void setVolume(float newVolume);
    void setMute(bool newMute);

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;

    BOOST_DESCRIBE_CLASS(AudioSource, (),
                         (clip, volume, loop, mute, playOnAwake, time, isPlaying, Play, Stop,
                          setVolume, setMute),
                         (), ())

private:
    float effectiveVolume() const { return mute ? 0.0f : volume; }
    // Starts the clip on the world's device from its beginning; false when it can not play.
    bool startChannel();
    void stopChannel();

    std::shared_ptr<AudioDevice> device_;  // the one the clip plays on
    int channel_ = -1;
    bool channelLoops_ = false;  // the device repeats the clip by itself
};

}  // namespace corvel
