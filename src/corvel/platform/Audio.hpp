#pragma once

// Sound: the device a window plays through (a silent one headless), the world's master
// volume, and the audio source component, whose playing state follows its clip's length
// whether or not a device makes a sound.

#include <boost/describe.hpp>
#include <memory>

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

class Audio {
public:
    Audio() : device_(makeSilentAudioDevice()) {}

    AudioDevice& device() { return *device_; }
    const std::shared_ptr<AudioDevice>& sharedDevice() const { return device_; }
    // From the next play on; sources already playing keep the device they started on.
    void setDevice(std::shared_ptr<AudioDevice> device);
    float masterVolume() const { return masterVolume_; }
    // Clamped to 0..1.
    void setMasterVolume(float volume);

private:
    std::shared_ptr<AudioDevice> device_;
    float masterVolume_ = 1;
};

class AudioSource : public Component {
public:
    Ref<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = false;
    float time = 0;  // seconds into the clip

    // From the start of the clip; a source without a clip stays silent.
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    void setVolume(float newVolume);
    void setMute(bool newMute);

    void start() override;
    void update() override;
    void onDisable() override;

    BOOST_DESCRIBE_CLASS(AudioSource, (),
                         (clip, volume, loop, mute, playOnAwake, time, Play, Stop, setVolume,
                          setMute),
                         (), ())

private:
    float effectiveVolume() const { return mute ? 0.0f : volume; }

    std::shared_ptr<AudioDevice> device_;  // the one the clip plays on
    int channel_ = -1;
    bool playing_ = false;
};

}  // namespace corvel
