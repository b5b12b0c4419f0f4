#include "platform/sdk/media/Video.h"

#include "platform/core/Log.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <cstdarg>
#include <mutex>
#include <cstring>
#include <vector>

namespace media {

namespace {

std::string averror(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

// The codec libraries' own messages go to the app's log, not to the terminal (warnings and
// worse; their chatter is left out).
void codecLog(void* object, int level, const char* format, va_list arguments)
{
    if (level > AV_LOG_WARNING)
        return;
    char line[1024];
    int prefix = 1;
    av_log_format_line(object, level, format, arguments, line, sizeof line, &prefix);
    std::string text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    if (!text.empty())
        core::log("[codec] %s", text.c_str());
}

void routeCodecLog()
{
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(codecLog); });
}

}

struct VideoWriter::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int scalerFromW = 0, scalerFromH = 0;
    int width = 0, height = 0;
    int64_t nextPts = 0;
    bool headerWritten = false;

    ~State()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        if (format) {
            if (format->pb)
                avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Sends a frame (or the end, for null) and writes what the encoder gives back.
    bool drain(AVFrame* input, std::string& error)
    {
        int rc = avcodec_send_frame(codec, input);
        if (rc < 0) {
            error = "the encoder refused a frame: " + averror(rc);
            return false;
        }
        for (;;) {
            rc = avcodec_receive_packet(codec, packet);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return true;
            if (rc < 0) {
                error = "encoding failed: " + averror(rc);
                return false;
            }
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            rc = av_interleaved_write_frame(format, packet);
            av_packet_unref(packet);
            if (rc < 0) {
                error = "writing the movie failed: " + averror(rc);
                return false;
            }
        }
    }
};

VideoWriter::~VideoWriter()
{
    if (!m_finished && m_state && m_state->headerWritten) {
        std::string ignored;
        finish(ignored);
    }
}

std::unique_ptr<VideoWriter> VideoWriter::open(const std::string& path, int width, int height, int framesPerSecond, std::string& error)
{
    if (width <= 0 || height <= 0 || width % 2 || height % 2 || framesPerSecond <= 0) {
        error = "a movie needs an even width and height and a frame rate";
        return nullptr;
    }
    std::unique_ptr<VideoWriter> writer(new VideoWriter());
    writer->m_state = std::make_unique<State>();
    State& s = *writer->m_state;
    s.width = width;
    s.height = height;
    routeCodecLog();
    int rc = avformat_alloc_output_context2(&s.format, nullptr, "mp4", path.c_str());
    if (rc < 0 || !s.format) {
        error = "cannot make an MPEG-4 file: " + averror(rc);
        return nullptr;
    }
    const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
    if (!encoder)
        encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!encoder) {
        error = "this libavcodec has no H.264 encoder";
        return nullptr;
    }
    s.stream = avformat_new_stream(s.format, nullptr);
    s.codec = avcodec_alloc_context3(encoder);
    if (!s.stream || !s.codec) {
        error = "out of memory";
        return nullptr;
    }
    s.codec->width = width;
    s.codec->height = height;
    s.codec->pix_fmt = AV_PIX_FMT_YUV420P;
    s.codec->time_base = AVRational { 1, framesPerSecond };
    s.codec->framerate = AVRational { framesPerSecond, 1 };
    s.codec->gop_size = framesPerSecond * 2;
    if (s.format->oformat->flags & AVFMT_GLOBALHEADER)
        s.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Screens are mostly still: a fast preset keeps up with the frames at a good quality.
    av_opt_set(s.codec->priv_data, "preset", "veryfast", 0);
    av_opt_set(s.codec->priv_data, "crf", "23", 0);
    rc = avcodec_open2(s.codec, encoder, nullptr);
    if (rc < 0) {
        error = "cannot open the H.264 encoder: " + averror(rc);
        return nullptr;
    }
    avcodec_parameters_from_context(s.stream->codecpar, s.codec);
    s.stream->time_base = s.codec->time_base;
    rc = avio_open(&s.format->pb, path.c_str(), AVIO_FLAG_WRITE);
    if (rc < 0) {
        error = "cannot write " + path + ": " + averror(rc);
        return nullptr;
    }
    rc = avformat_write_header(s.format, nullptr);
    if (rc < 0) {
        error = "cannot write the movie's header: " + averror(rc);
        return nullptr;
    }
    s.headerWritten = true;
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    s.frame->format = AV_PIX_FMT_YUV420P;
    s.frame->width = width;
    s.frame->height = height;
    if (!s.frame || !s.packet || av_frame_get_buffer(s.frame, 0) < 0) {
        error = "out of memory";
        return nullptr;
    }
    return writer;
}

bool VideoWriter::addFrame(const uint8_t* pixels, int stride, int width, int height, std::string& error)
{
    if (m_finished) {
        error = "the movie is finished";
        return false;
    }
    State& s = *m_state;
    if (av_frame_make_writable(s.frame) < 0) {
        error = "out of memory";
        return false;
    }
    // Fit the picture into the frame, keeping its shape; the rest is black.
    double fit = std::min(double(s.width) / width, double(s.height) / height);
    int w = std::max(2, static_cast<int>(width * fit) & ~1), h = std::max(2, static_cast<int>(height * fit) & ~1);
    int x = ((s.width - w) / 2) & ~1, y = ((s.height - h) / 2) & ~1;
    if (w != s.width || h != s.height) {
        std::memset(s.frame->data[0], 16, static_cast<size_t>(s.frame->linesize[0]) * s.height);
        std::memset(s.frame->data[1], 128, static_cast<size_t>(s.frame->linesize[1]) * s.height / 2);
        std::memset(s.frame->data[2], 128, static_cast<size_t>(s.frame->linesize[2]) * s.height / 2);
    }
    s.scaler = sws_getCachedContext(s.scaler, width, height, AV_PIX_FMT_BGRA, w, h, AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!s.scaler) {
        error = "cannot scale the frame";
        return false;
    }
    uint8_t* planes[3] = { s.frame->data[0] + y * s.frame->linesize[0] + x, s.frame->data[1] + (y / 2) * s.frame->linesize[1] + x / 2,
        s.frame->data[2] + (y / 2) * s.frame->linesize[2] + x / 2 };
    const uint8_t* source[1] = { pixels };
    const int sourceStride[1] = { stride };
    sws_scale(s.scaler, source, sourceStride, 0, height, planes, s.frame->linesize);
    s.frame->pts = s.nextPts++;
    if (!s.drain(s.frame, error))
        return false;
    ++m_frames;
    return true;
}

bool VideoWriter::finish(std::string& error)
{
    if (m_finished)
        return true;
    m_finished = true;
    State& s = *m_state;
    bool ok = s.drain(nullptr, error);
    int rc = av_write_trailer(s.format);
    if (rc < 0 && ok) {
        error = "cannot end the movie: " + averror(rc);
        ok = false;
    }
    avio_closep(&s.format->pb);
    return ok;
}

namespace {

struct Input {
    AVFormatContext* format = nullptr;
    ~Input() { avformat_close_input(&format); }
    bool open(const std::string& path, std::string& error)
    {
        int rc = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
        if (rc < 0) {
            error = "cannot read the movie " + path + ": " + averror(rc);
            return false;
        }
        rc = avformat_find_stream_info(format, nullptr);
        if (rc < 0) {
            error = "cannot read the movie's streams: " + averror(rc);
            return false;
        }
        return true;
    }
};

}

std::optional<MovieInfo> probeMovie(const std::string& path, std::string& error)
{
    Input in;
    if (!in.open(path, error))
        return std::nullopt;
    MovieInfo info;
    info.container = in.format->iformat->name;
    for (unsigned i = 0; i < in.format->nb_streams; ++i) {
        const AVCodecParameters* p = in.format->streams[i]->codecpar;
        if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
            if (info.videoStreams++ == 0) {
                info.videoCodec = avcodec_get_name(p->codec_id);
                info.width = p->width;
                info.height = p->height;
                AVRational rate = in.format->streams[i]->avg_frame_rate;
                if (rate.num > 0 && rate.den > 0)
                    info.frameRate = av_q2d(rate);
            }
        } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
            ++info.audioStreams;
        }
    }
    if (in.format->duration > 0)
        info.duration = double(in.format->duration) / AV_TIME_BASE;
    return info;
}

bool readMovieFrames(const std::string& path, const FrameSink& sink, std::string& error)
{
    Input in;
    if (!in.open(path, error))
        return false;
    const AVCodec* decoder = nullptr;
    int index = av_find_best_stream(in.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) {
        error = "the movie has no video";
        return false;
    }
    routeCodecLog();
    AVCodecContext* codec = avcodec_alloc_context3(decoder);
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    SwsContext* scaler = nullptr;
    std::vector<uint8_t> pixels;
    bool ok = codec && frame && packet && avcodec_parameters_to_context(codec, in.format->streams[index]->codecpar) >= 0
        && avcodec_open2(codec, decoder, nullptr) >= 0;
    if (!ok)
        error = "cannot open the movie's decoder";
    bool stopped = false;
    auto take = [&]() {
        while (ok && !stopped) {
            int rc = avcodec_receive_frame(codec, frame);
            if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
                return;
            if (rc < 0) {
                error = "decoding failed: " + averror(rc);
                ok = false;
                return;
            }
            int w = frame->width, h = frame->height;
            scaler = sws_getCachedContext(scaler, w, h, static_cast<AVPixelFormat>(frame->format), w, h, AV_PIX_FMT_BGRA, SWS_BILINEAR,
                nullptr, nullptr, nullptr);
            pixels.resize(static_cast<size_t>(w) * h * 4);
            uint8_t* out[1] = { pixels.data() };
            const int outStride[1] = { w * 4 };
            sws_scale(scaler, frame->data, frame->linesize, 0, h, out, outStride);
            if (!sink(pixels.data(), w * 4, w, h))
                stopped = true;
        }
    };
    while (ok && !stopped && av_read_frame(in.format, packet) >= 0) {
        if (packet->stream_index == index && avcodec_send_packet(codec, packet) >= 0)
            take();
        av_packet_unref(packet);
    }
    if (ok && !stopped) {
        avcodec_send_packet(codec, nullptr);
        take();
    }
    sws_freeContext(scaler);
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    return ok;
}

}
