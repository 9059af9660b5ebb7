#pragma once

#include <filesystem>

namespace corvel {

// Seconds of a video file as its container states them (or, without that, its longest
// stream). 0 when the file can not be read as a video, which the player reports when played.
float videoLength(const std::filesystem::path& file);

}  // namespace corvel
