/*
 * Derives the toggle and the master volume from one stored number. A change is written first and
 * then read back through computeConfig, so the widget, soundActivated and the volume follow the
 * stored value.
 */
#include "corvel/services/AudioVolume.hpp"

#include <cstdint>

#include "corvel/platform/World.hpp"

namespace corvel {

namespace {

constexpr std::int32_t kSoundOn = 1;
constexpr std::int32_t kSoundOff = -1;
constexpr std::int32_t kNotChosen = 0;

}  // namespace

bool AudioVolume::switchedOff(PrefsStore& store) {
    // Only a negative entry counts, so a setting not yet chosen is not reported as off.
    return store.GetInt(kKeySound, kNotChosen) < 0;
}

void AudioVolume::awake() {
    world().audio().setMasterVolume(0);
}

void AudioVolume::start() {
    computeConfig();
}

void AudioVolume::computeConfig() {
    PrefsStore& store = world().store();
    std::int32_t setting = store.GetInt(keySound, kNotChosen);
    if (setting == kNotChosen) {
        setting = kSoundOn;
        store.SetInt(keySound, setting);
    }
    soundActivated = setting > 0;
    // The toggle's change comes back here through changeVolumeSetting with the same state,
    // which changes nothing further.
    if (Toggle* toggle = Sound_toggle.get()) toggle->setIsOn(soundActivated);
    setVolume(soundActivated);
}

void AudioVolume::changeVolumeSetting() {
    const Toggle* toggle = Sound_toggle.get();
    // Without a toggle the current state is stored again, so the call switches nothing.
    const bool on = toggle ? toggle->isOn : soundActivated;
    world().store().SetInt(keySound, on ? kSoundOn : kSoundOff);
    computeConfig();
}

void AudioVolume::setVolume(bool volume) {
    world().audio().setMasterVolume(volume ? 1.0f : 0.0f);
}

}  // namespace corvel
