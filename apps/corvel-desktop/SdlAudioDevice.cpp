/*
 * Plays audio clips through SDL_mixer. open starts the audio subsystem and the mixer, and returns
 * null with a warning when either fails, so the game can run silent. play loads a clip on first
 * use, keeps it by file path and returns a handle, which stop and setVolume later translate back
 * to a mixer channel.
 */
#include "SdlAudioDevice.hpp"

#include <algorithm>
#include <cmath>

#include "corvel/platform/Log.hpp"

namespace corvel {

namespace {

// The clamp matters because a negative volume makes SDL_mixer report the current volume instead of
// setting it.
int mixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

std::shared_ptr<SdlAudioDevice> SdlAudioDevice::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarning("No sound: " + sdl::lastError());
        return nullptr;
    }
    Mix_Init(MIX_INIT_OGG);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        logWarning("No sound: " + std::string(Mix_GetError()));
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    Mix_AllocateChannels(32);
    return std::shared_ptr<SdlAudioDevice>(new SdlAudioDevice());
}

SdlAudioDevice::~SdlAudioDevice() {
    // The order counts: playback stops before the chunks are freed, and they are freed while the
    // mixer is still open.
    Mix_HaltChannel(-1);
    chunks_.clear();
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* SdlAudioDevice::chunk(const AudioClip& clip) {
    const std::string file = clip.file.string();
    auto it = chunks_.find(file);
    if (it != chunks_.end()) return it->second.get();
    // A file that failed once is not tried again, so its error is logged a single time.
    if (failed_.count(file)) return nullptr;
    sdl::Chunk loaded(Mix_LoadWAV(file.c_str()));
    if (!loaded) {
        failed_.insert(file);
        logError("The clip '" + clip.name + "' (audio/" + clip.file.filename().string() +
                 ") can not be loaded: " + Mix_GetError());
        return nullptr;
    }
    return chunks_.emplace(file, std::move(loaded)).first->second.get();
}

int SdlAudioDevice::play(const AudioClip& clip, float volume, bool loop) {
    Mix_Chunk* c = chunk(clip);
    if (!c) return -1;
    const int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    if (channel < 0) {
        logWarning("The clip '" + clip.name + "' is not played: " + Mix_GetError());
        return -1;
    }
    // A channel keeps the volume of its previous sound, so it is set for each new one.
    Mix_Volume(channel, mixVolume(volume));
    const int handle = nextHandle_++;
    // Reusing a channel replaces its old handle. If handle 7 was on channel 3 and 12 takes it
    // over, stopping 7 finds nothing and leaves the new sound playing.
    handleOfChannel_[channel] = handle;
    return handle;
}

int SdlAudioDevice::channelOf(int handle) const {
    for (const auto& [channel, h] : handleOfChannel_)
        if (h == handle) return Mix_Playing(channel) ? channel : -1;
    return -1;
}

void SdlAudioDevice::stop(int handle) {
    if (const int channel = channelOf(handle); channel >= 0) Mix_HaltChannel(channel);
}

void SdlAudioDevice::setVolume(int handle, float volume) {
    if (const int channel = channelOf(handle); channel >= 0) Mix_Volume(channel, mixVolume(volume));
}

void SdlAudioDevice::setMasterVolume(float volume) {
    Mix_MasterVolume(mixVolume(volume));
}

}  // namespace corvel
