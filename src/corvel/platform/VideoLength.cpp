#include "corvel/platform/VideoLength.hpp"

extern "C" {
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>

namespace corvel {

float videoLength(const std::filesystem::path& file) {
    // The libraries' own messages would go to stderr; a file that can not be read is reported
    // by the player, with the clip's name.
    av_log_set_level(AV_LOG_QUIET);
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) != 0) return 0;
    double seconds = 0;
    bool hasVideo = false;
    if (avformat_find_stream_info(format, nullptr) >= 0) {
        for (unsigned i = 0; i < format->nb_streams; ++i) {
            const AVStream* stream = format->streams[i];
            if (stream->codecpar->codec_type != AVMEDIA_TYPE_VIDEO) continue;
            hasVideo = true;
            if (stream->duration != AV_NOPTS_VALUE)
                seconds = std::max(seconds, stream->duration * av_q2d(stream->time_base));
        }
        // The container's figure covers every stream; streams of some containers state none.
        if (format->duration != AV_NOPTS_VALUE)
            seconds = static_cast<double>(format->duration) / AV_TIME_BASE;
    }
    avformat_close_input(&format);
    return hasVideo && std::isfinite(seconds) && seconds > 0 ? static_cast<float>(seconds) : 0;
}

}  // namespace corvel
