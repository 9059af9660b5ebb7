#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "Sdl.hpp"
#include "corvel/platform/Audio.hpp"

namespace corvel {

// Sound through SDL_mixer. Clips load on first play and stay loaded; a clip that can not
// load is reported once. Each play gets a handle of its own, so stopping a source whose clip
// has ended never stops the sound that took its mixer channel since.
class SdlAudioDevice : public AudioDevice {
public:
    // The device, or nullptr (with the reason logged) when there is no sound output.
    static std::shared_ptr<SdlAudioDevice> open();
    ~SdlAudioDevice() override;

    int play(const AudioClip& clip, float volume, bool loop) override;
    void stop(int handle) override;
    void setVolume(int handle, float volume) override;
    void setMasterVolume(float volume) override;

private:
    SdlAudioDevice() = default;
    Mix_Chunk* chunk(const AudioClip& clip);
    // The mixer channel still playing for a handle, or -1.
    int channelOf(int handle) const;

    std::map<std::string, sdl::Chunk> chunks_;
    std::set<std::string> failed_;
    std::map<int, int> handleOfChannel_;
    int nextHandle_ = 0;
};

}  // namespace corvel
