#pragma once

#include <filesystem>

namespace corvel {

// Seconds of sound in a clip file: an Ogg Vorbis stream for ".ogg", a RIFF WAV file otherwise.
// 0 when the file can not be read as one, which the audio source treats as a length unknown.
float clipLength(const std::filesystem::path& file);

}  // namespace corvel
