#include "corvel/platform/Audio.hpp"

#include <algorithm>
#include <cmath>

#include "corvel/platform/World.hpp"

namespace corvel {

namespace {

class SilentAudioDevice : public AudioDevice {
public:
    int play(const AudioClip&, float, bool) override { return 0; }
    void stop(int) override {}
    void setVolume(int, float) override {}
    void setMasterVolume(float) override {}
};

}  // namespace

std::shared_ptr<AudioDevice> makeSilentAudioDevice() {
    return std::make_shared<SilentAudioDevice>();
}

void Audio::setDevice(std::shared_ptr<AudioDevice> device) {
    device_ = device ? std::move(device) : makeSilentAudioDevice();
    device_->setMasterVolume(masterVolume_);
}

void Audio::setMasterVolume(float volume) {
    masterVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    device_->setMasterVolume(masterVolume_);
}

void AudioSource::Play() {
    Stop();
    if (!clip) return;
    time = 0;
    playing_ = true;
    Audio& audio = world().audio();
    device_ = audio.sharedDevice();
    channel_ = device_->play(*clip, effectiveVolume(), loop);
    // The state goes on as if it played, so the game behaves the same with or without sound.
    if (channel_ < 0)
        logError("AudioSource on '" + gameObject().path() + "': the clip '" + clip->name +
                 "' can not be played.");
}

void AudioSource::Stop() {
    if (device_ && channel_ >= 0) device_->stop(channel_);
    device_.reset();
    channel_ = -1;
    playing_ = false;
}

void AudioSource::setVolume(float newVolume) {
    volume = std::isfinite(newVolume) ? std::clamp(newVolume, 0.0f, 1.0f) : 0.0f;
    if (device_ && channel_ >= 0) device_->setVolume(channel_, effectiveVolume());
}

void AudioSource::setMute(bool newMute) {
    mute = newMute;
    setVolume(volume);
}

void AudioSource::start() {
    if (playOnAwake) Play();
}

void AudioSource::update() {
    if (!playing_) return;
    const AudioClip* shown = clip.get();
    time += world().time().deltaTime;
    const float length = shown ? shown->length : 0;
    if (!shown || length <= 0) {
        // A clip whose length is unknown plays until it is stopped.
        if (!shown) Stop();
        return;
    }
    if (time < length) return;
    if (loop)
        time = std::fmod(time, length);
    else
        Stop();
}

void AudioSource::onDisable() {
    Stop();
}

}  // namespace corvel
