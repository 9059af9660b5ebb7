#include "VideoFrames.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <cstdint>
#include <stdexcept>

#include "corvel/platform/Log.hpp"

namespace corvel {

namespace {

struct FormatCloser {
    void operator()(AVFormatContext* p) const { avformat_close_input(&p); }
};
struct CodecFreer {
    void operator()(AVCodecContext* p) const { avcodec_free_context(&p); }
};
struct FrameFreer {
    void operator()(AVFrame* p) const { av_frame_free(&p); }
};
struct PacketFreer {
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
struct ScaleFreer {
    void operator()(SwsContext* p) const { sws_freeContext(p); }
};

using Conversion = std::unique_ptr<SwsContext, ScaleFreer>;

// Makes `conversion` turn frames of this one's size and format into BGRA pictures of
// `width` × `height`, reusing it when it already does. A stream that changes its pictures'
// size mid-way is scaled to the first size, never read or written past an end. The library
// frees a context it does not reuse, so ownership passes through it here, in one step.
void fitConversion(Conversion& conversion, const AVFrame& frame, int width, int height) {
    conversion.reset(sws_getCachedContext(
        conversion.release(), frame.width, frame.height, static_cast<AVPixelFormat>(frame.format),
        width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr));
}

std::string errorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

// Reads one clip's video stream forward, frame by frame, into a streaming texture of the
// video's size. Throws std::runtime_error, with the reason, when the clip can not be opened.
class VideoFrames::Decoder {
public:
    Decoder(SDL_Renderer* renderer, const VideoClip& clip) {
        AVFormatContext* opened = nullptr;
        if (const int code = avformat_open_input(&opened, clip.file.c_str(), nullptr, nullptr))
            throw std::runtime_error(errorText(code));
        format_.reset(opened);
        if (const int code = avformat_find_stream_info(format_.get(), nullptr); code < 0)
            throw std::runtime_error(errorText(code));
        const AVCodec* codec = nullptr;
        stream_ = av_find_best_stream(format_.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
        if (stream_ < 0 || !codec) throw std::runtime_error("it holds no video stream it can read");
        const AVStream* stream = format_->streams[stream_];
        timeBase_ = av_q2d(stream->time_base);
        startPts_ = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
        codec_.reset(avcodec_alloc_context3(codec));
        if (!codec_ || avcodec_parameters_to_context(codec_.get(), stream->codecpar) < 0)
            throw std::runtime_error("its decoder can not be set up");
        if (const int code = avcodec_open2(codec_.get(), codec, nullptr); code < 0)
            throw std::runtime_error(errorText(code));
        width_ = codec_->width;
        height_ = codec_->height;
        if (width_ <= 0 || height_ <= 0) throw std::runtime_error("its pictures have no size");
        texture_.reset(SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                         SDL_TEXTUREACCESS_STREAMING, width_, height_));
        if (!texture_) throw std::runtime_error(sdl::lastError());
        frame_.reset(av_frame_alloc());
        packet_.reset(av_packet_alloc());
        if (!frame_ || !packet_) throw std::runtime_error("out of memory");
    }

    // The texture showing the last frame that starts at or before `seconds` (the first frame
    // for any time before it); false when nothing could be decoded.
    bool showAt(double seconds) {
        if (shown_ >= 0 && seconds < shown_) rewind();
        while (true) {
            if (!pending_ && !decodeNext()) break;
            if (shown_ >= 0 && pendingTime_ > seconds) break;
            upload();
            pending_ = false;
        }
        return shown_ >= 0;
    }
    SDL_Texture* texture() const { return texture_.get(); }
    long uploads() const { return uploads_; }

private:
    void rewind() {
        av_seek_frame(format_.get(), stream_, startPts_, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec_.get());
        shown_ = -1;
        pending_ = false;
        draining_ = false;
    }

    // The next frame into frame_; false at the end of the stream or on a broken one.
    bool decodeNext() {
        while (true) {
            const int received = avcodec_receive_frame(codec_.get(), frame_.get());
            if (received == 0) {
                const std::int64_t pts = frame_->best_effort_timestamp == AV_NOPTS_VALUE
                                             ? startPts_
                                             : frame_->best_effort_timestamp;
                pendingTime_ = static_cast<double>(pts - startPts_) * timeBase_;
                pending_ = true;
                return true;
            }
            if (received != AVERROR(EAGAIN) || draining_) return false;
            if (!sendPacket()) return false;
        }
    }

    // The next packet of the video stream to the decoder; at the end of the file, the signal
    // to hand out the frames it still holds.
    bool sendPacket() {
        while (av_read_frame(format_.get(), packet_.get()) >= 0) {
            const bool ours = packet_->stream_index == stream_;
            const int sent = ours ? avcodec_send_packet(codec_.get(), packet_.get()) : 0;
            av_packet_unref(packet_.get());
            if (ours) return sent >= 0;
        }
        draining_ = true;
        return avcodec_send_packet(codec_.get(), nullptr) >= 0;
    }

    void upload() {
        fitConversion(scale_, *frame_, width_, height_);
        void* pixels = nullptr;
        int pitch = 0;
        if (!scale_ || SDL_LockTexture(texture_.get(), nullptr, &pixels, &pitch) != 0) return;
        std::uint8_t* planes[4] = {static_cast<std::uint8_t*>(pixels), nullptr, nullptr, nullptr};
        const int pitches[4] = {pitch, 0, 0, 0};
        sws_scale(scale_.get(), frame_->data, frame_->linesize, 0, frame_->height, planes, pitches);
        SDL_UnlockTexture(texture_.get());
        shown_ = pendingTime_;
        ++uploads_;
    }

    std::unique_ptr<AVFormatContext, FormatCloser> format_;
    std::unique_ptr<AVCodecContext, CodecFreer> codec_;
    std::unique_ptr<AVFrame, FrameFreer> frame_;
    std::unique_ptr<AVPacket, PacketFreer> packet_;
    Conversion scale_;
    sdl::Texture texture_;
    int stream_ = -1;
    double timeBase_ = 0;
    std::int64_t startPts_ = 0;
    int width_ = 0, height_ = 0;
    double shown_ = -1;     // the time of the frame on the texture; below 0 before the first
    bool pending_ = false;  // frame_ holds a decoded frame not yet on the texture
    double pendingTime_ = 0;
    bool draining_ = false;
    long uploads_ = 0;
};

VideoFrames::VideoFrames(SDL_Renderer* renderer, RenderStats& stats)
    : renderer_(renderer), stats_(stats) {}

VideoFrames::~VideoFrames() = default;

void VideoFrames::clear() {
    entries_.clear();
}

SDL_Texture* VideoFrames::texture(const VideoPlayer& player, const std::string& objectPath) {
    const VideoClip* clip = player.clip.get();
    if (!clip) return nullptr;
    Entry& entry = entries_[&player];
    if (entry.alive.get() != &player || entry.clip != clip) entry = Entry{&player, clip, nullptr};
    if (entry.failed) return nullptr;
    if (!entry.decoder) {
        try {
            entry.decoder = std::make_unique<Decoder>(renderer_, *clip);
        } catch (const std::runtime_error& e) {
            entry.failed = true;
            logError("VideoPlayer on '" + objectPath + "': the video '" + clip->name +
                     "' can not be decoded: " + e.what());
            return nullptr;
        }
    }
    const long before = entry.decoder->uploads();
    const bool shows = entry.decoder->showAt(player.time);
    stats_.textureUploads += entry.decoder->uploads() - before;
    return shows ? entry.decoder->texture() : nullptr;
}

}  // namespace corvel
