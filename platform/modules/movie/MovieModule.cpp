// The movie module: writing and reading movies with libavformat, libavcodec and libswscale.
// Loaded by the program the first time a movie is read or written (see MovieCodecs.h).
#include "platform/sdk/media/MovieCodecs.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <deque>
#include <thread>
#include <utility>

namespace media {

namespace {

    std::atomic<void (*)(const char*)> g_log { nullptr };

    std::string averror(int code)
    {
        char text[AV_ERROR_MAX_STRING_SIZE] = {};
        av_strerror(code, text, sizeof text);
        return text;
    }

    // The codec libraries' own messages go to the program's log (warnings and worse; their chatter
    // is left out).
    void codecLog(void* object, int level, const char* format, va_list arguments)
    {
        auto log = g_log.load();
        if (level > AV_LOG_WARNING || !log)
            return;
        char line[1024];
        int prefix = 1;
        av_log_format_line(object, level, format, arguments, line, sizeof line, &prefix);
        std::string text = "[codec] " + std::string(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
            text.pop_back();
        log(text.c_str());
    }

    // --- Writing

    class Encoder final : public MovieEncoder {
    public:
        AVFormatContext* format = nullptr;
        AVCodecContext* codec = nullptr;
        AVStream* stream = nullptr;
        AVFrame* frame = nullptr;
        AVPacket* packet = nullptr;
        SwsContext* scaler = nullptr;
        int scaledFrom[2] = { 0, 0 }, scaledTo[2] = { 0, 0 }; // the scaler's sizes
        int width = 0, height = 0;
        int64_t nextPts = 0;
        bool headerWritten = false;
        bool finished = false;

        ~Encoder() override
        {
            if (!finished && headerWritten) {
                std::string ignored;
                finish(ignored);
            }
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
                // Each frame shows for one frame time, the last one too (the container's length then
                // covers it, and readers keep it).
                if (packet->duration <= 0)
                    packet->duration = 1;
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

        bool open(const std::string& path, int framesPerSecond, std::string& error)
        {
            const bool quickTime = path.size() > 4 && path.compare(path.size() - 4, 4, ".mov") == 0;
            int rc = avformat_alloc_output_context2(&format, nullptr, quickTime ? "mov" : "mp4", path.c_str());
            if (rc < 0 || !format) {
                error = "cannot make an MPEG-4 file: " + averror(rc);
                return false;
            }
            const AVCodec* encoder = avcodec_find_encoder_by_name("libx264");
            if (!encoder)
                encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
            if (!encoder) {
                error = "this libavcodec has no H.264 encoder";
                return false;
            }
            stream = avformat_new_stream(format, nullptr);
            codec = avcodec_alloc_context3(encoder);
            if (!stream || !codec) {
                error = "out of memory";
                return false;
            }
            codec->width = width;
            codec->height = height;
            codec->pix_fmt = AV_PIX_FMT_YUV420P;
            codec->time_base = AVRational { 1, framesPerSecond };
            codec->framerate = AVRational { framesPerSecond, 1 };
            codec->gop_size = framesPerSecond * 2;
            if (format->oformat->flags & AVFMT_GLOBALHEADER)
                codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            // Screens are mostly still: a fast preset keeps up with the frames at a good quality.
            av_opt_set(codec->priv_data, "preset", "veryfast", 0);
            av_opt_set(codec->priv_data, "crf", "23", 0);
            // A few frames in flight, each on a thread of the encoder's: its own choice (one and a
            // half a core) keeps frames waiting on every core, and the screen being drawn meanwhile
            // waits for them.
            codec->thread_count = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 6u));
            rc = avcodec_open2(codec, encoder, nullptr);
            if (rc < 0) {
                error = "cannot open the H.264 encoder: " + averror(rc);
                return false;
            }
            avcodec_parameters_from_context(stream->codecpar, codec);
            stream->time_base = codec->time_base;
            rc = avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE);
            if (rc < 0) {
                error = "cannot write " + path + ": " + averror(rc);
                return false;
            }
            rc = avformat_write_header(format, nullptr);
            if (rc < 0) {
                error = "cannot write the movie's header: " + averror(rc);
                return false;
            }
            headerWritten = true;
            frame = av_frame_alloc();
            packet = av_packet_alloc();
            if (!frame || !packet) {
                error = "out of memory";
                return false;
            }
            frame->format = AV_PIX_FMT_YUV420P;
            frame->width = width;
            frame->height = height;
            if (av_frame_get_buffer(frame, 0) < 0) {
                error = "out of memory";
                return false;
            }
            return true;
        }

        bool addFrame(const uint8_t* pixels, int stride, int w0, int h0, std::string& error) override
        {
            if (finished) {
                error = "the movie is finished";
                return false;
            }
            if (w0 <= 0 || h0 <= 0 || !pixels) {
                error = "an empty frame";
                return false;
            }
            if (av_frame_make_writable(frame) < 0) {
                error = "out of memory";
                return false;
            }
            // Fit the picture into the frame, keeping its shape; the rest is black.
            double fit = std::min(double(width) / w0, double(height) / h0);
            int w = std::max(2, static_cast<int>(w0 * fit) & ~1), h = std::max(2, static_cast<int>(h0 * fit) & ~1);
            int x = ((width - w) / 2) & ~1, y = ((height - h) / 2) & ~1;
            if (w != width || h != height) {
                std::memset(frame->data[0], 16, static_cast<size_t>(frame->linesize[0]) * height);
                std::memset(frame->data[1], 128, static_cast<size_t>(frame->linesize[1]) * height / 2);
                std::memset(frame->data[2], 128, static_cast<size_t>(frame->linesize[2]) * height / 2);
            }
            if (!convert(pixels, stride, w0, h0, x, y, w, h)) {
                error = "cannot scale the frame";
                return false;
            }
            frame->pts = nextPts++;
            return drain(frame, error);
        }

        // The picture (cairo's layout, w0 × h0) converted and scaled to w × h at (x, y) in the
        // frame. The converter works on a few bands of rows at once, each on a thread of its own.
        bool convert(const uint8_t* pixels, int stride, int w0, int h0, int x, int y, int w, int h)
        {
            if (!scaler || scaledFrom[0] != w0 || scaledFrom[1] != h0 || scaledTo[0] != w || scaledTo[1] != h) {
                sws_freeContext(scaler);
                scaler = sws_alloc_context();
                if (!scaler)
                    return false;
                const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
                av_opt_set_int(scaler, "srcw", w0, 0);
                av_opt_set_int(scaler, "srch", h0, 0);
                av_opt_set_int(scaler, "src_format", AV_PIX_FMT_BGRA, 0);
                av_opt_set_int(scaler, "dstw", w, 0);
                av_opt_set_int(scaler, "dsth", h, 0);
                av_opt_set_int(scaler, "dst_format", AV_PIX_FMT_YUV420P, 0);
                av_opt_set_int(scaler, "sws_flags", SWS_BILINEAR, 0);
                av_opt_set_int(scaler, "threads", threads, 0);
                if (sws_init_context(scaler, nullptr, nullptr) < 0) {
                    sws_freeContext(scaler);
                    scaler = nullptr;
                    return false;
                }
                scaledFrom[0] = w0;
                scaledFrom[1] = h0;
                scaledTo[0] = w;
                scaledTo[1] = h;
            }
            // The converter takes frames: the picture is lent as one (never freed here) and the
            // target is a view of the frame's region.
            AVFrame* source = av_frame_alloc();
            AVFrame* target = av_frame_alloc();
            bool ok = source && target;
            if (ok) {
                source->buf[0] = av_buffer_create(
                    const_cast<uint8_t*>(pixels), static_cast<size_t>(stride) * h0, [](void*, uint8_t*) {},
                    nullptr, AV_BUFFER_FLAG_READONLY);
                source->data[0] = const_cast<uint8_t*>(pixels);
                source->linesize[0] = stride;
                source->width = w0;
                source->height = h0;
                source->format = AV_PIX_FMT_BGRA;
                ok = source->buf[0] && av_frame_ref(target, frame) >= 0;
            }
            if (ok) {
                target->width = w;
                target->height = h;
                target->data[0] = frame->data[0] + y * frame->linesize[0] + x;
                target->data[1] = frame->data[1] + (y / 2) * frame->linesize[1] + x / 2;
                target->data[2] = frame->data[2] + (y / 2) * frame->linesize[2] + x / 2;
                ok = sws_scale_frame(scaler, target, source) >= 0;
            }
            av_frame_free(&target);
            av_frame_free(&source);
            return ok;
        }

        bool finish(std::string& error) override
        {
            if (finished)
                return true;
            finished = true;
            bool ok = drain(nullptr, error);
            int rc = av_write_trailer(format);
            if (rc < 0 && ok) {
                error = "cannot end the movie: " + averror(rc);
                ok = false;
            }
            avio_closep(&format->pb);
            return ok;
        }
    };

    // --- Reading

    // A movie held in memory, read through libavformat's I/O callbacks.
    struct MemoryReader {
        std::shared_ptr<const std::vector<uint8_t>> bytes;
        int64_t at = 0;

        static int read(void* opaque, uint8_t* buffer, int size)
        {
            auto* self = static_cast<MemoryReader*>(opaque);
            const int64_t total = static_cast<int64_t>(self->bytes->size());
            const int64_t n = std::min<int64_t>(size, total - self->at);
            if (n <= 0)
                return AVERROR_EOF;
            std::memcpy(buffer, self->bytes->data() + self->at, static_cast<size_t>(n));
            self->at += n;
            return static_cast<int>(n);
        }

        static int64_t seek(void* opaque, int64_t offset, int whence)
        {
            auto* self = static_cast<MemoryReader*>(opaque);
            const int64_t total = static_cast<int64_t>(self->bytes->size());
            if (whence & AVSEEK_SIZE)
                return total;
            int64_t to = offset;
            switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET:
                break;
            case SEEK_CUR:
                to = self->at + offset;
                break;
            case SEEK_END:
                to = total + offset;
                break;
            default:
                return AVERROR(EINVAL);
            }
            if (to < 0 || to > total)
                return AVERROR(EINVAL);
            self->at = to;
            return to;
        }
    };

    // What the streams of an opened movie are: the container, the first video stream's codec, size
    // and rate (and, into `videoLength` when asked, that stream's own length in seconds), the number
    // of audio streams. The movie's length is the caller's.
    MovieInfo streamFacts(const AVFormatContext& format, double* videoLength)
    {
        MovieInfo info;
        info.container = format.iformat ? format.iformat->name : "";
        for (unsigned i = 0; i < format.nb_streams; ++i) {
            const AVStream* s = format.streams[i];
            const AVCodecParameters* p = s->codecpar;
            if (p->codec_type == AVMEDIA_TYPE_VIDEO) {
                if (info.videoStreams++ == 0) {
                    info.videoCodec = avcodec_get_name(p->codec_id);
                    info.width = p->width;
                    info.height = p->height;
                    if (s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0)
                        info.frameRate = av_q2d(s->avg_frame_rate);
                    if (videoLength && s->duration > 0 && s->time_base.num > 0 && s->time_base.den > 0)
                        *videoLength = s->duration * av_q2d(s->time_base);
                }
            } else if (p->codec_type == AVMEDIA_TYPE_AUDIO) {
                ++info.audioStreams;
            }
        }
        return info;
    }

    // The longest a movie may claim to be (longer declared lengths are kept to this).
    constexpr double kLongestMovie = 24 * 3600;
    // Corrupt packets in a row after which a movie is given up as undecodable.
    constexpr int kMostBadPackets = 64;

    class Decoder final : public MovieDecoder {
    public:
        ~Decoder() override
        {
            sws_freeContext(m_scaler);
            dropReadAhead();
            av_packet_free(&m_packet);
            av_frame_free(&m_frame);
            avcodec_free_context(&m_firstCodec);
            avcodec_free_context(&m_codec);
            avformat_close_input(&m_format);
            if (m_io) {
                av_freep(&m_io->buffer);
                avio_context_free(&m_io);
            }
        }

        bool open(const std::string& path, std::shared_ptr<const std::vector<uint8_t>> bytes, std::string& error)
        {
            m_format = avformat_alloc_context();
            if (!m_format) {
                error = "out of memory";
                return false;
            }
            if (bytes) {
                if (bytes->empty()) {
                    error = "the movie is empty";
                    return false;
                }
                m_memory.bytes = std::move(bytes);
                constexpr int kBuffer = 64 * 1024;
                auto* buffer = static_cast<uint8_t*>(av_malloc(kBuffer));
                m_io = buffer ? avio_alloc_context(buffer, kBuffer, 0, &m_memory, &MemoryReader::read, nullptr, &MemoryReader::seek) : nullptr;
                if (!m_io) {
                    av_free(buffer);
                    error = "out of memory";
                    return false;
                }
                m_format->pb = m_io;
                m_format->flags |= AVFMT_FLAG_CUSTOM_IO;
            }
            int rc = avformat_open_input(&m_format, m_memory.bytes ? nullptr : path.c_str(), nullptr, nullptr);
            if (rc < 0) {
                error = "cannot read the movie: " + averror(rc);
                return false;
            }
            // A movie whose header tells all the first frame needs shows that frame before its
            // streams are analysed (which decodes frames of its own): the analysis comes once the
            // frame is out, before the decoder that plays the movie on is opened.
            m_analysed = !headerSuffices();
            if (m_analysed && !analyse(error))
                return false;
            fillInfo();
            const AVCodec* decoder = nullptr;
            m_index = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
            if (m_index < 0 || !decoder) {
                error = m_index == AVERROR_DECODER_NOT_FOUND ? "no decoder for the movie's video" : "the movie has no video";
                return false;
            }
            AVStream* stream = m_format->streams[m_index];
            if (!withinMovieLimit(stream->codecpar->width, stream->codecpar->height)) {
                error = "the movie's frames are too large (" + std::to_string(stream->codecpar->width) + " × "
                    + std::to_string(stream->codecpar->height) + ")";
                return false;
            }
            readOnlyVideo(true);
            m_decoder = decoder;
            m_frame = av_frame_alloc();
            m_packet = av_packet_alloc();
            if (!m_frame || !m_packet) {
                error = "out of memory";
                return false;
            }
            // The first frame comes from a decoder on this thread alone, which starts at once and
            // gives it out without waiting for the frames after it; the decoder that plays the
            // movie on, on threads of its own, is opened once that frame is out.
            m_firstCodec = openCodec(1, error);
            if (!m_firstCodec)
                return false;
            m_firstPending = true;
            m_timeBase = av_q2d(stream->time_base);
            AVRational rate = stream->avg_frame_rate.num > 0 && stream->avg_frame_rate.den > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
            m_frameDuration = rate.num > 0 && rate.den > 0 ? av_q2d(av_inv_q(rate)) : 1.0 / 30;
            if (!(m_frameDuration > 0 && m_frameDuration < 10))
                m_frameDuration = 1.0 / 30;
            if (m_info.duration <= 0 && !measureLength(error))
                return false;
            return true;
        }

        const MovieInfo& info() const override { return m_info; }

        bool next(DecodedFrame& out, std::string& error) override
        {
            error.clear();
            if (m_held) {
                out = std::move(*m_held);
                m_held.reset();
                return true;
            }
            return decode(out, error);
        }

        void setOutputSize(int width, int height) override
        {
            const bool fits = width > 0 && height > 0 && withinMovieLimit(width, height);
            m_outputWidth = fits ? width : 0;
            m_outputHeight = fits ? height : 0;
        }

        bool seek(double seconds, std::string& error) override
        {
            if (!rewindTo(seconds, error))
                return false;
            DecodedFrame frame;
            bool found = false;
            if (!passTo(seconds, frame, found, error))
                return false;
            if (found)
                m_held = std::move(frame);
            return true;
        }

        bool seekShowingKeyFrame(double seconds, DecodedFrame& keyFrame, bool& shown, std::string& error) override
        {
            shown = false;
            if (!rewindTo(seconds, error))
                return false;
            if (!receive(error))
                return error.empty(); // nothing after it: the end
            const auto [time, duration] = timing();
            if (time + duration > seconds + 1e-6) {
                // The key frame is the frame sought to.
                DecodedFrame frame;
                if (!convert(frame, time, duration, error))
                    return false;
                m_held = std::move(frame);
                return true;
            }
            if (!convert(keyFrame, time, duration, error))
                return false;
            shown = true;
            return true;
        }

        double keyFrameBefore(double seconds) override
        {
            if (!m_format || m_index < 0)
                return -1;
            AVStream* stream = m_format->streams[m_index];
            const int at = av_index_search_timestamp(stream, static_cast<int64_t>(std::max(0.0, seconds) / m_timeBase), AVSEEK_FLAG_BACKWARD);
            const AVIndexEntry* entry = at >= 0 ? avformat_index_get_entry(stream, at) : nullptr;
            return entry && entry->timestamp != AV_NOPTS_VALUE ? double(entry->timestamp) * m_timeBase : -1;
        }

        bool nextShowing(double seconds, DecodedFrame& out, std::string& error) override
        {
            error.clear();
            if (m_held) {
                out = std::move(*m_held);
                m_held.reset();
                return true;
            }
            bool found = false;
            return passTo(seconds, out, found, error) && found;
        }

    private:
        // Goes back to the key frame at or before `seconds`, with nothing decoded or held.
        bool rewindTo(double seconds, std::string& error)
        {
            error.clear();
            m_held.reset();
            if (!playOn(error))
                return false;
            dropReadAhead();
            m_passOver = AV_NOPTS_VALUE;
            seconds = std::max(0.0, seconds);
            const int64_t target = static_cast<int64_t>(seconds / m_timeBase);
            int rc = av_seek_frame(m_format, m_index, target, AVSEEK_FLAG_BACKWARD);
            if (rc < 0)
                rc = av_seek_frame(m_format, m_index, target, AVSEEK_FLAG_BACKWARD | AVSEEK_FLAG_ANY);
            if (rc < 0) {
                error = "cannot go to " + std::to_string(seconds) + " s: " + averror(rc);
                return false;
            }
            avcodec_flush_buffers(m_codec);
            m_ended = false;
            m_draining = false;
            return true;
        }

        // Decodes up to the frame that shows at `seconds` and converts it into `out` (whose
        // pixels are written over). Only that one is converted: the frames before it are passed
        // over as they come. Past the last frame, the last one; at the end already, none
        // (`found` false). False on failure.
        bool passTo(double seconds, DecodedFrame& out, bool& found, std::string& error)
        {
            found = false;
            AVFrame* last = av_frame_alloc();
            if (!last) {
                error = "out of memory";
                return false;
            }
            bool any = false;
            double lastTime = 0, lastDuration = 0;
            while (receive(error)) {
                const auto [time, duration] = timing();
                if (time + duration > seconds + 1e-6) {
                    av_frame_free(&last);
                    found = convert(out, time, duration, error);
                    return found;
                }
                av_frame_unref(last);
                av_frame_move_ref(last, m_frame);
                lastTime = time;
                lastDuration = duration;
                any = true;
            }
            bool ok = error.empty();
            if (ok && any) {
                av_frame_move_ref(m_frame, last);
                ok = found = convert(out, lastTime, lastDuration, error);
            }
            av_frame_free(&last);
            return ok;
        }

        void fillInfo()
        {
            double streamLength = 0;
            m_info = streamFacts(*m_format, &streamLength);
            m_info.duration = streamLength > 0 ? streamLength : m_format->duration > 0 ? double(m_format->duration) / AV_TIME_BASE
                                                                                       : 0;
            if (!std::isfinite(m_info.duration) || m_info.duration < 0)
                m_info.duration = 0;
            m_info.duration = std::min(m_info.duration, kLongestMovie);
        }

        // A movie whose header gives no length: the end of its last video packet, read without
        // decoding, then back to the start.
        bool measureLength(std::string& error)
        {
            double end = 0;
            while (av_read_frame(m_format, m_packet) >= 0) {
                if (m_packet->stream_index == m_index) {
                    int64_t ts = m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : m_packet->dts;
                    if (ts != AV_NOPTS_VALUE) {
                        double at = ts * m_timeBase + (m_packet->duration > 0 ? m_packet->duration * m_timeBase : m_frameDuration);
                        if (std::isfinite(at))
                            end = std::max(end, at);
                    }
                }
                av_packet_unref(m_packet);
            }
            m_info.duration = std::min(end, kLongestMovie);
            if (!toStart()) {
                error = "cannot go back to the movie's start";
                return false;
            }
            return true;
        }

        // Decodes the next frame into `out`: false at the end or on failure (`error` set).
        bool decode(DecodedFrame& out, std::string& error)
        {
            if (!receive(error))
                return false;
            const auto [time, duration] = timing();
            return convert(out, time, duration, error);
        }

        // A decoder for the video stream on `threads` threads (frame by frame when more than one);
        // null with `error` when it cannot be opened.
        AVCodecContext* openCodec(int threads, std::string& error)
        {
            AVCodecContext* codec = avcodec_alloc_context3(m_decoder);
            if (!codec || avcodec_parameters_to_context(codec, m_format->streams[m_index]->codecpar) < 0) {
                avcodec_free_context(&codec);
                error = "out of memory";
                return nullptr;
            }
            codec->thread_count = threads;
            codec->thread_type = FF_THREAD_FRAME;
            const int rc = avcodec_open2(codec, m_decoder, nullptr);
            if (rc < 0) {
                avcodec_free_context(&codec);
                error = "cannot open the movie's decoder: " + averror(rc);
                return nullptr;
            }
            return codec;
        }

        // From the first frame on, the movie is decoded by the decoder that plays it: a few
        // frames at once, each on a thread of the codec's (a phone's decoder is hardware of its
        // own, and one core alone falls behind a movie played through quickly). The first
        // frame's decoder is let go of.
        bool playOn(std::string& error)
        {
            m_firstPending = false;
            avcodec_free_context(&m_firstCodec);
            if (m_codec)
                return true;
            if (!m_analysed) {
                // Every stream analysed from the start, as when the movie is opened, and the video
                // read from there again.
                m_analysed = true;
                dropReadAhead();
                m_ended = false;
                readOnlyVideo(false);
                const bool ok = (!m_readFromStart || toStart()) && analyse(error);
                readOnlyVideo(true);
                if (!ok) {
                    if (error.empty())
                        error = "cannot go back to the movie's start";
                    return false;
                }
            }
            m_codec = openCodec(static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u)), error);
            return m_codec != nullptr;
        }

        // With `only`, every other stream's packets are dropped by the demuxer.
        void readOnlyVideo(bool only)
        {
            for (unsigned i = 0; i < m_format->nb_streams; ++i)
                if (static_cast<int>(i) != m_index)
                    m_format->streams[i]->discard = only ? AVDISCARD_ALL : AVDISCARD_DEFAULT;
        }

        bool analyse(std::string& error)
        {
            const int rc = avformat_find_stream_info(m_format, nullptr);
            if (rc < 0) {
                error = "cannot read the movie's streams: " + averror(rc);
                return false;
            }
            return true;
        }

        bool toStart() { return av_seek_frame(m_format, m_index, 0, AVSEEK_FLAG_BACKWARD) >= 0 || avformat_seek_file(m_format, -1, INT64_MIN, 0, 0, 0) >= 0; }

        // Whether the header alone gives the movie's first frame and facts, as the analysis of its
        // streams would: an MPEG-4 or QuickTime movie of one video stream whose size, rate and
        // length it states.
        bool headerSuffices() const
        {
            if (!m_format->iformat || std::strcmp(m_format->iformat->name, "mov,mp4,m4a,3gp,3g2,mj2") != 0)
                return false;
            const AVStream* video = nullptr;
            for (unsigned i = 0; i < m_format->nb_streams; ++i) {
                const AVStream* s = m_format->streams[i];
                if (s->codecpar->codec_type != AVMEDIA_TYPE_VIDEO)
                    continue;
                if (video)
                    return false;
                video = s;
            }
            return video && video->codecpar->codec_id != AV_CODEC_ID_NONE && video->codecpar->width > 0 && video->codecpar->height > 0
                && video->avg_frame_rate.num > 0 && video->avg_frame_rate.den > 0 && video->duration > 0 && video->time_base.num > 0
                && video->time_base.den > 0 && !(video->disposition & AV_DISPOSITION_ATTACHED_PIC);
        }

        void dropReadAhead()
        {
            for (AVPacket* packet : m_readAhead)
                av_packet_free(&packet);
            m_readAhead.clear();
        }

        // The movie's first frame into m_frame, decoded from its first packet alone, when that
        // is a key frame no later packet shows before (a B-frame shown earlier would be the
        // first). The packets read are decoded again, from the first, by the decoder that plays
        // the movie, which passes over the frame given out here. False when the first frame must
        // come from that decoder (`error` stays empty unless the movie cannot be read).
        bool firstFrame()
        {
            // Up to the most frames a decoder holds back to put them in order.
            constexpr size_t kReorderDepth = 16;
            bool shortcut = true;
            int64_t firstTime = AV_NOPTS_VALUE;
            m_readFromStart = true;
            while (m_readAhead.size() <= kReorderDepth) {
                if (av_read_frame(m_format, m_packet) < 0) {
                    m_ended = true;
                    break;
                }
                if (m_packet->stream_index != m_index) {
                    av_packet_unref(m_packet);
                    continue;
                }
                AVPacket* packet = av_packet_alloc();
                if (!packet) {
                    av_packet_unref(m_packet);
                    m_ended = true; // out of memory: what is read ahead is all that is decoded
                    return false;
                }
                av_packet_move_ref(packet, m_packet);
                if (m_readAhead.empty()) {
                    firstTime = packet->pts;
                    shortcut = (packet->flags & AV_PKT_FLAG_KEY) && !(packet->flags & AV_PKT_FLAG_DISCARD) && firstTime != AV_NOPTS_VALUE;
                } else if (packet->pts != AV_NOPTS_VALUE && packet->pts < firstTime) {
                    shortcut = false;
                }
                m_readAhead.push_back(packet);
                if (!shortcut)
                    break;
            }
            if (!shortcut || m_readAhead.empty() || !m_firstCodec)
                return false;
            if (avcodec_send_packet(m_firstCodec, m_readAhead.front()) < 0 || avcodec_send_packet(m_firstCodec, nullptr) < 0)
                return false;
            if (avcodec_receive_frame(m_firstCodec, m_frame) < 0)
                return false;
            m_passOver = firstTime;
            return true;
        }

        // Decodes the next frame into m_frame: false at the end or on failure (`error` set).
        bool receive(std::string& error)
        {
            if (m_firstPending) {
                m_firstPending = false;
                if (firstFrame())
                    return withinLimit(error);
            }
            if (!m_codec && !playOn(error))
                return false;
            int bad = 0;
            for (;;) {
                int rc = avcodec_receive_frame(m_codec, m_frame);
                if (rc == 0) {
                    if (m_passOver != AV_NOPTS_VALUE) {
                        // Given out already, by the first frame's decoder: the frames up to it.
                        if (m_frame->pts != AV_NOPTS_VALUE && m_frame->pts <= m_passOver) {
                            av_frame_unref(m_frame);
                            continue;
                        }
                        m_passOver = AV_NOPTS_VALUE;
                    }
                    return withinLimit(error);
                }
                if (rc == AVERROR_EOF)
                    return false;
                if (rc != AVERROR(EAGAIN)) {
                    if (++bad > kMostBadPackets) {
                        error = "the movie cannot be decoded: " + averror(rc);
                        return false;
                    }
                    continue;
                }
                if (m_draining)
                    return false;
                if (!m_readAhead.empty()) {
                    av_packet_move_ref(m_packet, m_readAhead.front());
                    av_packet_free(&m_readAhead.front());
                    m_readAhead.pop_front();
                    rc = 0;
                } else if (m_ended) {
                    avcodec_send_packet(m_codec, nullptr);
                    m_draining = true;
                    continue;
                } else {
                    rc = av_read_frame(m_format, m_packet);
                }
                if (rc < 0) {
                    m_ended = true;
                    continue;
                }
                if (m_packet->stream_index == m_index) {
                    rc = avcodec_send_packet(m_codec, m_packet);
                    if (rc < 0 && rc != AVERROR(EAGAIN) && ++bad > kMostBadPackets) {
                        av_packet_unref(m_packet);
                        error = "the movie cannot be decoded: " + averror(rc);
                        return false;
                    }
                }
                av_packet_unref(m_packet);
            }
        }

        bool withinLimit(std::string& error)
        {
            if (withinMovieLimit(m_frame->width, m_frame->height))
                return true;
            av_frame_unref(m_frame);
            error = "a frame of the movie is too large";
            return false;
        }

        // When the frame in m_frame shows and for how long; the next frame without a time of its
        // own follows it.
        std::pair<double, double> timing()
        {
            int64_t ts = m_frame->best_effort_timestamp != AV_NOPTS_VALUE ? m_frame->best_effort_timestamp : m_frame->pts;
            double time = ts != AV_NOPTS_VALUE ? ts * m_timeBase : m_nextTime;
            if (!std::isfinite(time) || time < 0)
                time = m_nextTime;
            const double shown = m_frame->pkt_duration > 0 ? m_frame->pkt_duration * m_timeBase : m_frameDuration;
            const double duration = std::isfinite(shown) && shown > 0 ? shown : m_frameDuration;
            m_nextTime = time + duration;
            return { time, duration };
        }

        // The frame in m_frame into `out` as it will be shown (m_frame is emptied). The pixels
        // `out` holds already are written over when their size fits.
        bool convert(DecodedFrame& out, double time, double duration, std::string& error)
        {
            const int w = m_frame->width, h = m_frame->height;
            // Converted, and scaled when asked, in one pass: the frame leaves here as it will
            // be shown. The fast bilinear scaler: a frame shown once, a thirtieth of a second,
            // at a fraction of the exact one's cost.
            const int ow = m_outputWidth > 0 ? m_outputWidth : w, oh = m_outputHeight > 0 ? m_outputHeight : h;
            m_scaler = sws_getCachedContext(m_scaler, w, h, static_cast<AVPixelFormat>(m_frame->format), ow, oh, AV_PIX_FMT_BGRA,
                SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
            if (!m_scaler) {
                av_frame_unref(m_frame);
                error = "cannot convert the movie's frames";
                return false;
            }
            out.width = ow;
            out.height = oh;
            out.movieWidth = w;
            out.movieHeight = h;
            // Rows aligned and a margin after the last: the converter's vector code writes whole
            // blocks and may pass a row's end.
            out.stride = (ow * 4 + 63) & ~63;
            out.pixels.resize(static_cast<size_t>(out.stride) * oh + 64);
            uint8_t* planes[1] = { out.pixels.data() };
            const int strides[1] = { out.stride };
            sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, h, planes, strides);
            out.time = time;
            out.duration = duration;
            av_frame_unref(m_frame);
            return true;
        }

        AVFormatContext* m_format = nullptr;
        AVIOContext* m_io = nullptr;
        MemoryReader m_memory;
        const AVCodec* m_decoder = nullptr;
        AVCodecContext* m_codec = nullptr; // the decoder that plays the movie, once it is opened
        AVCodecContext* m_firstCodec = nullptr; // the first frame's, until that frame is out
        bool m_firstPending = false;
        std::deque<AVPacket*> m_readAhead; // read for the first frame, still to be decoded
        int64_t m_passOver = AV_NOPTS_VALUE; // the time of the first frame, given out already
        bool m_analysed = false; // the streams
        bool m_readFromStart = false; // packets were read since the movie was opened
        AVFrame* m_frame = nullptr;
        AVPacket* m_packet = nullptr;
        SwsContext* m_scaler = nullptr;
        int m_outputWidth = 0, m_outputHeight = 0; // 0: the movie's own size
        int m_index = -1;
        double m_timeBase = 0;
        double m_frameDuration = 1.0 / 30;
        double m_nextTime = 0;
        bool m_ended = false;
        bool m_draining = false;
        MovieInfo m_info;
        std::optional<DecodedFrame> m_held;
    };

    // --- Copying into MPEG-4

    // The streams of a movie copied as they are (no decoding) into an MPEG-4 file. libavformat
    // writes the sample tables anew, with edit lists and 64-bit chunk offsets where needed; with
    // `fastStart` the movie header is moved before the media data once everything is written.
    class Remuxer {
    public:
        ~Remuxer()
        {
            av_packet_free(&m_packet);
            avformat_close_input(&m_input);
            if (m_output) {
                if (m_output->pb)
                    avio_closep(&m_output->pb);
                avformat_free_context(m_output);
            }
        }

        bool run(const std::string& input, const std::string& output, bool fastStart, const std::atomic<bool>& cancelled, std::string& error)
        {
            int rc = avformat_open_input(&m_input, input.c_str(), nullptr, nullptr);
            if (rc < 0) {
                error = "cannot read the movie: " + averror(rc);
                return false;
            }
            rc = avformat_find_stream_info(m_input, nullptr);
            if (rc < 0) {
                error = "cannot read the movie's streams: " + averror(rc);
                return false;
            }
            rc = avformat_alloc_output_context2(&m_output, nullptr, "mp4", output.c_str());
            if (rc < 0 || !m_output) {
                error = "cannot make an MPEG-4 file: " + averror(rc);
                return false;
            }
            if (!mapStreams(error))
                return false;
            rc = avio_open(&m_output->pb, output.c_str(), AVIO_FLAG_WRITE);
            if (rc < 0) {
                error = "cannot create the output file: " + averror(rc);
                return false;
            }
            AVDictionary* options = nullptr;
            av_dict_set(&options, "brand", "mp42", 0);
            if (fastStart)
                av_dict_set(&options, "movflags", "+faststart", 0);
            rc = avformat_write_header(m_output, &options);
            av_dict_free(&options);
            if (rc < 0) {
                error = "cannot write the movie's header: " + averror(rc);
                return false;
            }
            m_packet = av_packet_alloc();
            if (!m_packet) {
                error = "out of memory";
                return false;
            }
            while ((rc = av_read_frame(m_input, m_packet)) >= 0) {
                if (cancelled) {
                    av_packet_unref(m_packet);
                    error = "cancelled";
                    return false;
                }
                const int to = m_packet->stream_index < int(m_map.size()) ? m_map[m_packet->stream_index] : -1;
                if (to < 0) {
                    av_packet_unref(m_packet);
                    continue;
                }
                av_packet_rescale_ts(m_packet, m_input->streams[m_packet->stream_index]->time_base, m_output->streams[to]->time_base);
                m_packet->stream_index = to;
                m_packet->pos = -1;
                rc = av_interleaved_write_frame(m_output, m_packet);
                if (rc < 0) {
                    error = "writing the movie failed: " + averror(rc);
                    return false;
                }
            }
            if (rc != AVERROR_EOF) {
                error = "cannot read the movie: " + averror(rc);
                return false;
            }
            rc = av_write_trailer(m_output);
            if (rc < 0) {
                error = "cannot finish the movie: " + averror(rc);
                return false;
            }
            rc = avio_closep(&m_output->pb);
            if (rc < 0) {
                error = "cannot write the output file: " + averror(rc);
                return false;
            }
            return true;
        }

    private:
        // Every video, sound and subtitle stream that MPEG-4 can hold, with its rotation and other
        // side data; streams it cannot hold (a camera's timed metadata) are left out.
        bool mapStreams(std::string& error)
        {
            m_map.assign(m_input->nb_streams, -1);
            int copied = 0;
            for (unsigned i = 0; i < m_input->nb_streams; ++i) {
                const AVStream* in = m_input->streams[i];
                const AVMediaType type = in->codecpar->codec_type;
                if (type != AVMEDIA_TYPE_VIDEO && type != AVMEDIA_TYPE_AUDIO && type != AVMEDIA_TYPE_SUBTITLE)
                    continue;
                if (avformat_query_codec(m_output->oformat, in->codecpar->codec_id, FF_COMPLIANCE_NORMAL) != 1)
                    continue;
                AVStream* out = avformat_new_stream(m_output, nullptr);
                if (!out || avcodec_parameters_copy(out->codecpar, in->codecpar) < 0) {
                    error = "out of memory";
                    return false;
                }
                out->codecpar->codec_tag = 0; // the MPEG-4 muxer picks its own
                out->time_base = in->time_base;
                out->disposition = in->disposition;
                av_dict_copy(&out->metadata, in->metadata, 0);
                for (int k = 0; k < in->nb_side_data; ++k) {
                    const AVPacketSideData& data = in->side_data[k];
                    uint8_t* copy = av_stream_new_side_data(out, data.type, data.size);
                    if (!copy) {
                        error = "out of memory";
                        return false;
                    }
                    std::memcpy(copy, data.data, data.size);
                }
                m_map[i] = out->index;
                ++copied;
            }
            if (copied == 0) {
                error = "the movie has no stream an MPEG-4 file can hold";
                return false;
            }
            return true;
        }

        AVFormatContext* m_input = nullptr;
        AVFormatContext* m_output = nullptr;
        AVPacket* m_packet = nullptr;
        std::vector<int> m_map;
    };

    class Codecs final : public MovieCodecs {
    public:
        void setLog(void (*log)(const char*)) const override
        {
            g_log = log;
            av_log_set_callback(codecLog);
        }

        std::unique_ptr<MovieEncoder> openEncoder(const std::string& path, int width, int height, int framesPerSecond,
            std::string& error) const override
        {
            if (width <= 0 || height <= 0 || width % 2 || height % 2 || framesPerSecond <= 0 || !withinMovieLimit(width, height)) {
                error = "a movie needs an even width and height and a frame rate";
                return nullptr;
            }
            auto encoder = std::make_unique<Encoder>();
            encoder->width = width;
            encoder->height = height;
            if (!encoder->open(path, framesPerSecond, error))
                return nullptr;
            return encoder;
        }

        std::unique_ptr<MovieDecoder> openDecoder(const std::string& path, std::shared_ptr<const std::vector<uint8_t>> bytes,
            std::string& error) const override
        {
            auto decoder = std::make_unique<Decoder>();
            if (!decoder->open(path, std::move(bytes), error))
                return nullptr;
            return decoder;
        }

        bool remux(const std::string& input, const std::string& output, bool fastStart, const std::atomic<bool>& cancelled,
            std::string& error) const override
        {
            Remuxer remuxer;
            return remuxer.run(input, output, fastStart, cancelled, error);
        }

        std::optional<MovieInfo> probe(const std::string& path, std::string& error) const override
        {
            AVFormatContext* format = nullptr;
            int rc = avformat_open_input(&format, path.c_str(), nullptr, nullptr);
            if (rc < 0) {
                error = "cannot read the movie " + path + ": " + averror(rc);
                return std::nullopt;
            }
            rc = avformat_find_stream_info(format, nullptr);
            if (rc < 0) {
                avformat_close_input(&format);
                error = "cannot read the movie's streams: " + averror(rc);
                return std::nullopt;
            }
            MovieInfo info = streamFacts(*format, nullptr);
            if (format->duration > 0)
                info.duration = double(format->duration) / AV_TIME_BASE;
            avformat_close_input(&format);
            return info;
        }
    };

}

}

// What this module is: the name the loader asks for it by (a module copied under another name
// is refused).
extern "C" __attribute__((visibility("default"))) const char* firna_module_kind()
{
    return FIRNA_MODULE_NAME;
}

extern "C" __attribute__((visibility("default"))) const void* firna_module_entry(int version)
{
    static const media::Codecs codecs;
    return version == media::kMovieCodecsVersion ? &codecs : nullptr;
}
