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
    std::erase_if(listeners_, [](const Ref<AudioListener>& listener) { return !listener; });
    for (const Ref<AudioListener>& listener : listeners_) listener->volume = masterVolume_;
}

void Audio::addListener(AudioListener& listener) {
    std::erase_if(listeners_, [](const Ref<AudioListener>& l) { return !l; });
    listeners_.emplace_back(&listener);
    listener.volume = masterVolume_;
}

void AudioListener::setVolume(float newVolume) {
    world().audio().setMasterVolume(newVolume);
}

void AudioListener::awake() {
    world().audio().addListener(*this);
}

void AudioSource::Play() {
    Stop();
    if (!clip) return;
    if (!isActiveAndEnabled()) {
        logWarning("AudioSource on '" + gameObject().path() +
                   "': a disabled source does not play the clip '" + clip->name + "'.");
        return;
    }
    time = 0;
    isPlaying = true;
    // The state goes on as if it played, so the game behaves the same with or without sound.
    if (!startChannel())
        logError("AudioSource on '" + gameObject().path() + "': the clip '" + clip->name +
                 "' can not be played.");
}

void AudioSource::Stop() {
    stopChannel();
    isPlaying = false;
}

bool AudioSource::startChannel() {
    device_ = world().audio().sharedDevice();
    // A clip the device repeats by itself has no gap between passes.
    channelLoops_ = loop;
    channel_ = device_->play(*clip, effectiveVolume(), loop);
    return channel_ >= 0;
}

void AudioSource::stopChannel() {
    if (device_ && channel_ >= 0) device_->stop(channel_);
    device_.reset();
    channel_ = -1;
}

void AudioSource::setVolume(float newVolume) {
    volume = std::isfinite(newVolume) ? std::clamp(newVolume, 0.0f, 1.0f) : 0.0f;
    if (device_ && channel_ >= 0) device_->setVolume(channel_, effectiveVolume());
}

void AudioSource::setMute(bool newMute) {
    mute = newMute;
    setVolume(volume);
}

void AudioSource::awake() {
    // A copy of a playing source must not take over the original's channel.
    isPlaying = false;
    device_.reset();
    channel_ = -1;
}

void AudioSource::start() {
    if (playOnAwake) Play();
}

void AudioSource::update() {
    if (!isPlaying) return;
    const AudioClip* shown = clip.get();
    if (!shown) {
        Stop();
        return;
    }
    // The device plays in real time, whatever the game's time scale.
    time += world().time().unscaledDeltaTime;
    const float length = shown->length;
    // A clip whose length is unknown plays until it is stopped.
    if (length <= 0 || time < length) return;
    if (!loop) {
        Stop();
        return;
    }
    time = std::fmod(time, length);
    if (!channelLoops_) {
        // Looping was switched on while the device played the clip once.
        stopChannel();
        startChannel();
    }
}

void AudioSource::onDisable() {
    Stop();
}

}  // namespace corvel
