/*
 * Tracks a clip's position without decoding anything: update moves the time on and tells the
 * listeners at the end. Prepare supplies the length that bounds the time, so Play and Seek call it
 * first. Stop and awake clear it.
 */
#include "corvel/platform/VideoPlayer.hpp"

#include <algorithm>
#include <cmath>

#include "corvel/platform/World.hpp"

namespace corvel {

float VideoPlayer::withinClip(float seconds) const {
    // std::clamp would let a NaN through, and update would then take it for the clip's end.
    if (!std::isfinite(seconds)) return 0;
    return std::clamp(seconds, 0.0f, std::max(length, 0.0f));
}

void VideoPlayer::Prepare() {
    if (isPrepared) return;
    if (!clip) {
        logWarning("VideoPlayer on '" + gameObject().path() + "': there is no clip to prepare.");
        return;
    }
    if (clip->length <= 0) {
        errorReceived.call("the video '" + clip->name + "' can not be read.");
        return;
    }
    length = clip->length;
    isPrepared = true;
    // A time set before the length was known is bounded now: 12 in a 10 second clip becomes 10.
    time = withinClip(time);
    prepareCompleted.call();
}

void VideoPlayer::Play() {
    if (!isActiveAndEnabled()) {
        logWarning("VideoPlayer on '" + gameObject().path() +
                   "': a disabled player does not play its clip.");
        return;
    }
    Prepare();
    // Listeners called by Prepare may already have started or stopped the player.
    if (!isPrepared || isPlaying) return;
    // A clip played to its end starts again.
    if (time >= length) time = 0;
    isPlaying = true;
    started.call();
}

void VideoPlayer::Stop() {
    isPlaying = false;
    isPrepared = false;
    time = 0;
    length = 0;
}

void VideoPlayer::Seek(float seconds) {
    Prepare();
    if (!isPrepared) return;
    time = withinClip(seconds);
    seekCompleted.call();
}

void VideoPlayer::RaiseError(const std::string& message) {
    errorReceived.call(message);
}

void VideoPlayer::ResyncClock(float seconds) {
    if (isPrepared) time = withinClip(seconds);
    clockResyncOccurred.call(seconds);
}

void VideoPlayer::awake() {
    // A copy of a playing player starts still, like one from a scene file.
    isPlaying = false;
    isPrepared = false;
    length = 0;
}

void VideoPlayer::start() {
    if (playOnAwake) Play();
}

void VideoPlayer::update() {
    if (!isPlaying) return;
    // Pictures follow the wall clock, whatever the game's time scale.
    time += world().time().unscaledDeltaTime;
    if (time < length) return;
    // Looping keeps the overshoot: 10.5 in a 10 second clip goes on at 0.5.
    if (isLooping)
        time = std::fmod(time, length);
    else {
        time = length;  // the last picture stays
        isPlaying = false;
    }
    // Called last, so a listener's Play or Stop is not overwritten.
    loopPointReached.call();
}

void VideoPlayer::onDisable() {
    isPlaying = false;
}

}  // namespace corvel
