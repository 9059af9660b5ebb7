#pragma once

#include <span>
#include <string_view>

namespace corvel {

struct EmbeddedFile {
    std::string_view path;  // relative to the game folder, '/' separated
    std::string_view bytes;
};

// The files of games/minimal as they were when this program was built.
std::span<const EmbeddedFile> minimalGameFiles();

}  // namespace corvel
