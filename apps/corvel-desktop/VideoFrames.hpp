#pragma once

#include <map>
#include <memory>
#include <string>

#include "RenderStats.hpp"
#include "Sdl.hpp"
#include "corvel/platform/VideoPlayer.hpp"

namespace corvel {

// The pictures of the video players, decoded from their clips into textures. Each player has a
// decoder of its own that reads forward as the player's time goes on, and seeks back only when
// the time went back (a seek, a loop, a stop). A clip that can not be decoded is reported once
// and draws nothing.
class VideoFrames {
public:
    VideoFrames(SDL_Renderer* renderer, RenderStats& stats);
    ~VideoFrames();
    VideoFrames(const VideoFrames&) = delete;
    VideoFrames& operator=(const VideoFrames&) = delete;

    // The picture the player shows at its time, on the object at `objectPath`; nullptr when
    // there is none to show.
    SDL_Texture* texture(const VideoPlayer& player, const std::string& objectPath);
    void clear();

private:
    // Keeps the decoding libraries' headers out of the renderer's; complete only where the
    // entries are made and destroyed, in the source file.
    class Decoder;
    struct Entry {
        Ref<const VideoPlayer> alive;  // an entry of a gone player is not reused
        const VideoClip* clip = nullptr;
        std::unique_ptr<Decoder> decoder;
        bool failed = false;
    };

    SDL_Renderer* renderer_;
    RenderStats& stats_;
    std::map<const VideoPlayer*, Entry> entries_;
};

}  // namespace corvel
