#include "corvel/services/MusicPlayer.hpp"

#include <algorithm>
#include <cmath>

#include "corvel/flow/SecureKeystash.hpp"
#include "corvel/platform/Log.hpp"
#include "corvel/platform/NumberText.hpp"
#include "corvel/platform/SceneObject.hpp"
#include "corvel/platform/World.hpp"

namespace corvel {

namespace {

// How often the song timer looks at the time left, in seconds of game time.
constexpr double kTimerStep = 0.1;
// The longest head start a next song can have, in seconds.
constexpr float kMaxFade = 5;

}  // namespace

bool MusicPlayer::playable() {
    std::string problem;
    if (!mainAudio)
        problem = "no audio source is set";
    else if (_audioClips.empty())
        problem = "the playlist is empty";
    if (problem.empty()) return true;
    if (!reportedUnplayable_)
        logWarning("Corvel warning (MusicPlayer): " + problem + " on '" + gameObject().path() +
                   "'; no music plays.");
    reportedUnplayable_ = true;
    return false;
}

bool MusicPlayer::sourceOn() const {
    return mainAudio && mainAudio->isActiveAndEnabled();
}

float MusicPlayer::fade() const {
    return std::isfinite(fadeDuration) ? std::clamp(fadeDuration, 0.0f, kMaxFade) : 0.0f;
}

float MusicPlayer::actualLength() const {
    return actualSource ? actualSource->length : 0.0f;
}

std::int32_t MusicPlayer::clipIndex(std::int32_t index) const {
    const auto count = static_cast<std::int32_t>(_audioClips.size());
    if (count == 0) return 0;
    return std::clamp(index, 0, count - 1);
}

void MusicPlayer::start() {
    if (!playable()) return;
    load();
    actualIndex = clipIndex(actualIndex);
    if (playRandomAtStart)
        actualIndex = world().random().Range(0, static_cast<int>(_audioClips.size()));
    // Before the song starts, so the device repeats it without a gap.
    if (loopSong) mainAudio->loop = true;
    PlaySong(actualIndex);
    startSongTimer();
    // The source was just started: the first frame must not start it a second time.
    oldAudiosourceEnabled = sourceOn();
}

void MusicPlayer::PlaySong(std::int32_t index) {
    if (!playable()) return;
    actualIndex = clipIndex(index);
    actualSource = _audioClips[static_cast<std::size_t>(actualIndex)];
    mainAudio->clip = actualSource;
    songDuration = actualLength();
    // Without a length the timer can not tell the end; it would move on at once instead.
    if (!actualSource)
        logWarning("Corvel warning (MusicPlayer): song " + int32Text(actualIndex) +
                   " of the playlist on '" + gameObject().path() +
                   "' has no clip; the next song does not start by itself.");
    else if (actualSource->length <= 0)
        logWarning("Corvel warning (MusicPlayer): the length of the clip '" + actualSource->name +
                   "' is not known; the next song does not start by itself.");
    play();
}

void MusicPlayer::play() {
    if (!playable()) return;
    audioShouldPlay = true;
    if (!sourceOn()) return;
    // The source starts the song from its beginning, so the whole song is left.
    songDuration = actualLength();
    mainAudio->Play();
}

void MusicPlayer::stop() {
    audioShouldPlay = false;
    if (sourceOn()) mainAudio->Stop();
}

void MusicPlayer::nextSong() {
    if (!playable()) return;
    mainAudio->loop = false;
    const std::int32_t next =
        actualIndex + 1 >= static_cast<std::int32_t>(_audioClips.size()) ? 0 : actualIndex + 1;
    PlaySong(next);
    mainAudio->loop = true;
    loopSong = false;
    save();
}

void MusicPlayer::setSong(std::int32_t index) {
    if (!playable()) return;
    mainAudio->loop = false;
    PlaySong(index);
    mainAudio->loop = true;
    save();
}

void MusicPlayer::replaySong() {
    PlaySong(actualIndex);
}

void MusicPlayer::nextListedSong() {
    if (loopSong)
        PlaySong(actualIndex);
    else
        nextSong();
    save();
}

void MusicPlayer::save() {
    SecureKeystash::SetInt(songIndexKey, actualIndex);
}

void MusicPlayer::load() {
    if (SecureKeystash::HasKey(songIndexKey)) actualIndex = SecureKeystash::GetInt(songIndexKey);
}

Routine MusicPlayer::songTimer() {
    const Time& time = world().time();
    double last = time.unscaledTime;
    for (;;) {
        co_await waitSeconds(kTimerStep);
        const double now = time.unscaledTime;
        // Only the time the song is heard counts: a stopped player must not start the next
        // song, and a source switched back on starts the song again from its beginning.
        if (audioShouldPlay && sourceOn()) songDuration -= static_cast<float>(now - last);
        last = now;
        if (loopSong || actualLength() <= 0 || songDuration >= fade()) continue;
        nextListedSong();
        if (actualLength() > 0 && songDuration <= fade())
            logWarning(
                "An audioclip  is shorter than the fading time, this can cause strange sound "
                "behaviour.");
    }
}

void MusicPlayer::startSongTimer() {
    stopRoutine(timer_);
    timer_ = startRoutine(songTimer());
}

void MusicPlayer::update() {
    if (testNext) {
        testNext = false;
        nextSong();
    }
    const bool enabledNow = sourceOn();
    if (!oldAudiosourceEnabled && enabledNow) {
        if (audioShouldPlay)
            play();
        else
            stop();
    }
    oldAudiosourceEnabled = enabledNow;
}

void MusicPlayer::onEnable() {
    if (!actualSource) return;
    play();
    startSongTimer();
}

void MusicPlayer::onDisable() {
    stop();
    stopRoutine(timer_);
    timer_ = {};
}

}  // namespace corvel
