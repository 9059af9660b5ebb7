#pragma once

#include <boost/describe.hpp>
#include <cstdint>
#include <string>
#include <vector>

#include "corvel/platform/Audio.hpp"
#include "corvel/platform/Component.hpp"
#include "corvel/platform/Resources.hpp"

namespace corvel {

// Background music: plays a playlist on one audio source, moving on to the next song shortly
// before the current one ends unless it loops, and remembers the current song across sessions
// under "MusicIndex" in the scrambled store. It pauses with its audio source and resumes when
// the source is switched on again. A player without clips or without a source plays nothing
// and says so once.
class MusicPlayer : public Component {
public:
    std::vector<Ref<AudioClip>> _audioClips;
    Ref<AudioSource> mainAudio;
    // A random song at start instead of the remembered one; the store keeps the remembered.
    bool playRandomAtStart = false;
    bool loopSong = false;
    // Set by a control: the next frame skips to the next song and clears it.
    bool testNext = false;
    // Seconds before a song's end at which the next song starts, held in 0..5. There is no
    // volume fade: the next song simply starts that much earlier.
    float fadeDuration = 0;

    // Assigns the song (index held in the playlist) to the source and plays it from its start.
    void PlaySong(std::int32_t index);
    void play();
    void stop();
    // The following song, the first after the last; ends looping and stores the index.
    void nextSong();
    void setSong(std::int32_t index);
    void replaySong();
    void nextListedSong();
    // The index held in 0 .. clips - 1; 0 for an empty playlist.
    std::int32_t clipIndex(std::int32_t index) const;
    void save();
    void load();

    void start() override;
    void update() override;
    void onEnable() override;
    void onDisable() override;

    BOOST_DESCRIBE_CLASS(MusicPlayer, (),
                         (_audioClips, mainAudio, playRandomAtStart, loopSong, testNext,
                          fadeDuration, PlaySong, play, stop, nextSong, setSong, replaySong,
                          nextListedSong, clipIndex, save, load),
                         (), ())

private:
    // Whether there is a source and a clip to play; the first time not, a warning says why.
    bool playable();
    bool sourceOn() const;
    float fade() const;
    float actualLength() const;
    // Counts the current song down while it is heard and starts the next before its end.
    Routine songTimer();
    void startSongTimer();

    const std::string songIndexKey = "MusicIndex";
    Ref<AudioClip> actualSource;
    std::int32_t actualIndex = 0;
    float songDuration = 0;  // seconds left of the current song
    bool audioShouldPlay = false;
    bool oldAudiosourceEnabled = false;
    RoutineHandle timer_;
    bool reportedUnplayable_ = false;
};

}  // namespace corvel
