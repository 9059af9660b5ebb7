#pragma once

// The video player component: plays a video clip of the game folder in real time, whether or
// not a window shows its pictures, and tells its listeners what happens to it.

#include <boost/describe.hpp>
#include <string>

#include "corvel/platform/Component.hpp"
#include "corvel/platform/OwnedListeners.hpp"
#include "corvel/platform/Resources.hpp"

namespace corvel {

class VideoPlayer : public Component {
public:
    Ref<VideoClip> clip;
    // Read at the end of each pass through the clip, so a change while playing takes effect.
    bool isLooping = false;
    bool playOnAwake = false;
    float time = 0;  // seconds into the clip
    // State: the clip's length once prepared (0 before); set by Prepare and Play, cleared by
    // Stop. A copy or a scene file starts without them.
    float length = 0;
    bool isPrepared = false;
    bool isPlaying = false;

    // Makes the clip ready to show its first picture; a player already prepared stays as it
    // is. A clip that can not be read is reported to the error listeners instead.
    void Prepare();
    // From the current time, preparing first. A player without a clip, or disabled, warns and
    // stays still; one already playing goes on without a second start.
    void Play();
    // Back to the start, unprepared.
    void Stop();
    // To `seconds` within the clip, preparing first; the seek listeners hear of it at once.
    void Seek(float seconds);
    // What the playing engine reports on its own: an error, and the clock set to a time.
    void RaiseError(const std::string& message);
    void ResyncClock(float seconds);

    // The notifications; listeners join with their owner and leave by it.
    OwnedListeners<float> clockResyncOccurred;
    OwnedListeners<const std::string&> errorReceived;
    OwnedListeners<> loopPointReached;  // the end of the clip, looping or not
    OwnedListeners<> prepareCompleted;
    OwnedListeners<> seekCompleted;
    OwnedListeners<> started;

    void awake() override;
    void start() override;
    void update() override;
    void onDisable() override;

    BOOST_DESCRIBE_CLASS(VideoPlayer, (),
                         (clip, isLooping, playOnAwake, time, length, isPrepared, isPlaying,
                          Prepare, Play, Stop, Seek, RaiseError, ResyncClock),
                         (), ())

private:
    // `seconds` within the clip's length; 0 for anything not a number.
    float withinClip(float seconds) const;
};

}  // namespace corvel
