/*
 * Opens a video file through the FFmpeg function table, checks its frame sizes at several points,
 * and turns compressed packets into RGBA pictures with a time for each. Open builds the demuxer,
 * decoder, packet and frame step by step inside one Impl, whose destructor cleans up whichever of
 * them exist if a step fails. Next then pulls frames from the decoder and feeds it packets when it
 * runs dry, while Rewind seeks back and resets the state Next depends on. Impl holds that state
 * without a lock, so calls on one decoder must not overlap.
 */
#include "platform/video/VideoDecoder.h"

#include <vector>

#include "platform/video/VideoLibraries.h"

namespace ss {

namespace {

std::string ErrorText(const VideoLibraries& av, int code) {
  char buffer[AV_ERROR_MAX_STRING_SIZE] = {};
  av.av_strerror(code, buffer, sizeof buffer);
  return buffer;
}

}  // namespace

struct VideoDecoder::Impl {
  explicit Impl(const VideoLibraries& libraries) : av(libraries) {}
  const VideoLibraries& av;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scale = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  bool flushing = false;  // the file is read to its end; the decoder gives out what it holds
  int decoded = 0;        // frames given out since the start

  // Also runs for a half-built Impl when Open returns early; FFmpeg's free functions accept null,
  // so members not yet made need no test.
  ~Impl() {
    av.sws_freeContext(scale);
    av.av_frame_free(&frame);
    av.av_packet_free(&packet);
    av.avcodec_free_context(&codec);
    av.avformat_close_input(&format);
  }

  // Time from the start of the stream. With a time base of 1/90000, a start of 90000 and a
  // timestamp of 93000 it gives 3000/90000, about 0.033 seconds. A frame without a timestamp is
  // placed by count: after 9 frames at 30 a second it gets 0.3.
  double Seconds(const AVFrame& f) const {
    const AVRational base = format->streams[stream]->time_base;
    int64_t pts = f.best_effort_timestamp;
    if (pts == AV_NOPTS_VALUE) return decoded * FrameDuration();
    int64_t start = format->streams[stream]->start_time;
    if (start != AV_NOPTS_VALUE) pts -= start;
    return pts * av_q2d(base);
  }

  // Falls back from the average rate to r_frame_rate and then to 1/30, which also keeps a zero out
  // of the inversion. A rate of 30000/1001 becomes 1001/30000, about 0.0334 seconds.
  double FrameDuration() const {
    AVRational rate = format->streams[stream]->avg_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) rate = format->streams[stream]->r_frame_rate;
    if (rate.num <= 0 || rate.den <= 0) return 1.0 / 30;
    return av_q2d(av_inv_q(rate));
  }

  bool Convert(VideoTexture& out, std::string& error) {
    const int w = frame->width, h = frame->height;
    if (w <= 0 || h <= 0) {
      error = "a frame without size";
      return false;
    }
    if (std::string refusal = RefusalOfSize(w, h); !refusal.empty()) {
      error = refusal;
      return false;
    }
    // Reuses the context while the size and pixel format stay the same, and replaces it when a
    // frame changes either.
    scale = av.sws_getCachedContext(scale, w, h, static_cast<AVPixelFormat>(frame->format), w, h,
                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scale) {
      error = "no conversion from the frame's pixel format";
      return false;
    }
    out.width = w;
    out.height = h;
    out.rgba.resize(static_cast<size_t>(w) * h * 4);
    uint8_t* planes[4] = {out.rgba.data(), nullptr, nullptr, nullptr};
    // Rows are packed without padding, so a picture 1080 wide has a stride of 4320 bytes.
    int strides[4] = {w * 4, 0, 0, 0};
    av.sws_scale(scale, frame->data, frame->linesize, 0, h, planes, strides);
    return true;
  }
};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoDecoder::~VideoDecoder() = default;

Result<void> VideoDecoder::Available() {
  auto libraries = VideoLibraries::Get();
  if (!libraries) return Fail(libraries.error());
  return Ok();
}

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path, std::string& error) {
  auto libraries = VideoLibraries::Get();
  if (!libraries) {
    error = "can't open " + path + ": " + libraries.error();
    return nullptr;
  }
  const VideoLibraries& av = **libraries;
  // The reasons go to the game's log through the caller; FFmpeg itself stays quiet.
  av.av_log_set_level(AV_LOG_QUIET);
  auto impl = std::make_unique<Impl>(av);
  if (int rc = av.avformat_open_input(&impl->format, path.c_str(), nullptr, nullptr); rc < 0) {
    // On failure FFmpeg has already freed the context, so the destructor must find null here.
    impl->format = nullptr;
    error = "can't open " + path + ": " + ErrorText(av, rc);
    return nullptr;
  }
  // The header's sizes are checked before the stream probe decodes a first frame of them.
  for (unsigned i = 0; i < impl->format->nb_streams; ++i) {
    const AVCodecParameters* p = impl->format->streams[i]->codecpar;
    if (p->codec_type != AVMEDIA_TYPE_VIDEO) continue;
    // An unknown size of 0x0 passes this test; the pixel limits set further down and the checks in
    // Convert still apply to its frames.
    if (std::string refusal = RefusalOfSize(p->width, p->height); !refusal.empty()) {
      error = path + ": " + refusal;
      return nullptr;
    }
  }
  // The probe's decoders refuse larger frames too (a size the header did not tell).
  std::vector<AVDictionary*> probeOptions(impl->format->nb_streams, nullptr);
  for (AVDictionary*& options : probeOptions)
    av.av_dict_set_int(&options, "max_pixels", kMaxPixels, 0);
  const int probed = av.avformat_find_stream_info(impl->format, probeOptions.data());
  // Freed before the result is looked at, so the failure return below does not leak them.
  for (AVDictionary*& options : probeOptions) av.av_dict_free(&options);
  if (probed < 0) {
    error = "can't read the streams of " + path + ": " + ErrorText(av, probed);
    return nullptr;
  }
  const AVCodec* codec = nullptr;
  impl->stream = av.av_find_best_stream(impl->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (impl->stream < 0 || !codec) {
    error = path + " has no video stream";
    return nullptr;
  }
  // Checked again because the probe may have filled in a size that the header left out.
  if (const AVCodecParameters* p = impl->format->streams[impl->stream]->codecpar;
      !RefusalOfSize(p->width, p->height).empty()) {
    error = path + ": " + RefusalOfSize(p->width, p->height);
    return nullptr;
  }
  impl->codec = av.avcodec_alloc_context3(codec);
  if (!impl->codec || av.avcodec_parameters_to_context(
                          impl->codec, impl->format->streams[impl->stream]->codecpar) < 0) {
    error = "can't set up the decoder for " + path;
    return nullptr;
  }
  impl->codec->max_pixels = kMaxPixels;
  if (int rc = av.avcodec_open2(impl->codec, codec, nullptr); rc < 0) {
    error = "can't open the decoder for " + path + ": " + ErrorText(av, rc);
    return nullptr;
  }
  impl->packet = av.av_packet_alloc();
  impl->frame = av.av_frame_alloc();
  if (!impl->packet || !impl->frame) {
    error = "out of memory";
    return nullptr;
  }
  return std::unique_ptr<VideoDecoder>(new VideoDecoder(std::move(impl)));
}

VideoDecoder::Step VideoDecoder::Next(VideoTexture& out, double& seconds, std::string& error) {
  Impl& d = *impl_;
  const VideoLibraries& av = d.av;
  for (;;) {
    // The decoder is asked first and a packet is read only when it answers EAGAIN, since one
    // packet may yield no frame yet, or several.
    int rc = av.avcodec_receive_frame(d.codec, d.frame);
    if (rc == 0) {
      seconds = d.Seconds(*d.frame);
      const bool ok = d.Convert(out, error);
      av.av_frame_unref(d.frame);
      if (!ok) return Step::Error;
      ++d.decoded;
      return Step::Frame;
    }
    if (rc == AVERROR_EOF) return Step::End;
    if (rc != AVERROR(EAGAIN)) {
      error = "can't decode: " + ErrorText(av, rc);
      return Step::Error;
    }
    if (d.flushing) return Step::End;
    rc = av.av_read_frame(d.format, d.packet);
    if (rc == AVERROR_EOF) {
      d.flushing = true;
      // The null packet puts the decoder in draining mode: the frames it still holds come out in
      // the following passes, and then AVERROR_EOF ends the video.
      av.avcodec_send_packet(d.codec, nullptr);
      continue;
    }
    if (rc < 0) {
      error = "can't read: " + ErrorText(av, rc);
      return Step::Error;
    }
    if (d.packet->stream_index == d.stream) {
      rc = av.avcodec_send_packet(d.codec, d.packet);
      if (rc < 0 && rc != AVERROR(EAGAIN)) {
        av.av_packet_unref(d.packet);
        error = "can't decode: " + ErrorText(av, rc);
        return Step::Error;
      }
    }
    av.av_packet_unref(d.packet);
  }
}

bool VideoDecoder::Rewind(std::string& error) {
  Impl& d = *impl_;
  const VideoLibraries& av = d.av;
  if (int rc = av.av_seek_frame(d.format, d.stream, 0, AVSEEK_FLAG_BACKWARD); rc < 0) {
    error = "can't go back to the start: " + ErrorText(av, rc);
    return false;
  }
  // Drops what the decoder holds from before the seek and ends draining; without this it would go
  // on answering AVERROR_EOF once the end had been reached.
  av.avcodec_flush_buffers(d.codec);
  d.flushing = false;
  d.decoded = 0;
  return true;
}

int VideoDecoder::width() const {
  return impl_->codec->width;
}
int VideoDecoder::height() const {
  return impl_->codec->height;
}
double VideoDecoder::frameDuration() const {
  return impl_->FrameDuration();
}

}  // namespace ss
