#pragma once

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/PrefsStore.hpp"
#include "corvel/platform/Widgets.hpp"

namespace corvel {

// The global sound switch: a toggle whose state is kept in the plain store under
// "sound_onOff" (1 on, -1 off, 0 or missing not yet chosen) and which sets the master volume
// to full or silent. The game is silent from creation until the setting is read at start.
class AudioVolume : public Component {
public:
    bool soundActivated = true;
    // Optional: without it the stored setting is still applied.
    Ref<Toggle> Sound_toggle;

    // Reads the setting (a first launch stores "on"), shows it and applies it.
    void computeConfig();
    // Stores the toggle's state, then applies it.
    void changeVolumeSetting();
    // Full or silent, not stored.
    void setVolume(bool volume);

    // Whether the player has switched the sound off, so other volume controls keep silent.
    static bool switchedOff(PrefsStore& store);

    void awake() override;
    void start() override;

    BOOST_DESCRIBE_CLASS(AudioVolume, (),
                         (soundActivated, Sound_toggle, computeConfig, changeVolumeSetting,
                          setVolume),
                         (), ())

private:
    static constexpr const char* kKeySound = "sound_onOff";
    const std::string keySound = kKeySound;
};

}  // namespace corvel
