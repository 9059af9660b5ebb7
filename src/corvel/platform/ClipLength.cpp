#include "corvel/platform/ClipLength.hpp"

// The header's static callback tables would be unused here.
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string_view>

namespace corvel {

namespace fs = std::filesystem;

namespace {

std::uint32_t littleEndian32(const char* bytes) {
    return static_cast<unsigned char>(bytes[0]) | static_cast<unsigned char>(bytes[1]) << 8 |
           static_cast<unsigned char>(bytes[2]) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[3])) << 24;
}

// From the header: the data chunk's size over the format's byte rate. A data chunk that claims
// more than the file holds (a truncated file, or a streaming writer's placeholder size) counts
// only the bytes present.
float wavLength(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    char header[12];
    if (!in.read(header, 12) || std::string_view(header, 4) != "RIFF" ||
        std::string_view(header + 8, 4) != "WAVE")
        return 0;
    std::error_code ec;
    const auto fileSize = fs::file_size(file, ec);
    if (ec) return 0;
    std::uint32_t byteRate = 0;
    char chunk[8];
    while (in.read(chunk, 8)) {
        const std::uint32_t size = littleEndian32(chunk + 4);
        const std::string_view id(chunk, 4);
        if (id == "fmt ") {
            char fmt[16];
            if (size < 16 || !in.read(fmt, 16)) return 0;
            byteRate = littleEndian32(fmt + 8);
            in.seekg(size - 16 + (size & 1), std::ios::cur);
        } else if (id == "data") {
            if (byteRate == 0) return 0;
            const auto start = static_cast<std::uintmax_t>(in.tellg());
            const std::uintmax_t present = fileSize > start ? fileSize - start : 0;
            const std::uintmax_t bytes = std::min<std::uintmax_t>(size, present);
            return static_cast<float>(static_cast<double>(bytes) / byteRate);
        } else {
            in.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return 0;
}

float oggLength(const fs::path& file) {
    OggVorbis_File vorbis;
    if (ov_fopen(file.c_str(), &vorbis) != 0) return 0;
    // Negative when the stream can not be measured.
    const double seconds = ov_time_total(&vorbis, -1);
    ov_clear(&vorbis);
    return std::isfinite(seconds) && seconds > 0 ? static_cast<float>(seconds) : 0;
}

}  // namespace

float clipLength(const fs::path& file) {
    return file.extension() == ".ogg" ? oggLength(file) : wavLength(file);
}

}  // namespace corvel
