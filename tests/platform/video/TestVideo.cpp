/*
 * Encodes a short clip of flat, generated frames as MPEG-4 in an mp4 file, using libavcodec for
 * the encoding and libavformat for the container. The muxer, encoder and output file are set up
 * first, then each frame is filled, sent to the encoder and its finished packets written by Drain.
 * A final flush and the trailer complete the file. Holders free the FFmpeg objects on every return
 * path, in reverse order of creation.
 */
#include "platform/video/TestVideo.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <memory>

namespace ss::test {

namespace {

// Writes out the packets the encoder has ready. Needing more input and having reached the end both
// count as success, so the same loop serves after a frame and after the flush.
bool Drain(AVCodecContext* codec, AVFormatContext* format, AVStream* stream, AVPacket* packet) {
  for (;;) {
    int rc = avcodec_receive_packet(codec, packet);
    if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF) return true;
    if (rc < 0) return false;
    // The encoder counts in units of 1/fps, but writing the header may have given the stream
    // another time base, so timestamps are converted before muxing.
    av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
    packet->stream_index = stream->index;
    // The muxer takes over the packet's data and leaves the packet blank, so it can be used again
    // for the next receive.
    if (av_interleaved_write_frame(format, packet) < 0) return false;
  }
}

}  // namespace

bool WriteTestVideo(const std::filesystem::path& path, int frames, int fps, int width, int height,
                    std::string& error) {
  // This setting applies to the whole process, not just to this call.
  av_log_set_level(AV_LOG_QUIET);
  AVFormatContext* format = nullptr;
  if (avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str()) < 0 || !format) {
    error = "no mp4 muxer";
    return false;
  }
  std::unique_ptr<AVFormatContext, void (*)(AVFormatContext*)> formatHolder(
      format, [](AVFormatContext* f) {
        // The output is open only once avio_open has succeeded; earlier failures leave it null. It
        // has to be closed before the context that holds it is freed.
        if (f->pb) avio_closep(&f->pb);
        avformat_free_context(f);
      });
  const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
  if (!encoder) {
    error = "no MPEG-4 encoder";
    return false;
  }
  AVStream* stream = avformat_new_stream(format, nullptr);
  AVCodecContext* codec = avcodec_alloc_context3(encoder);
  std::unique_ptr<AVCodecContext, void (*)(AVCodecContext*)> codecHolder(
      codec, [](AVCodecContext* c) { avcodec_free_context(&c); });
  codec->width = width;
  codec->height = height;
  codec->time_base = {1, fps};
  codec->framerate = {fps, 1};
  codec->pix_fmt = AV_PIX_FMT_YUV420P;
  codec->gop_size = 4;
  // Containers such as mp4 keep the codec headers in the file header instead of in the packets.
  // The encoder has to know this before it is opened.
  if (format->oformat->flags & AVFMT_GLOBALHEADER) codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  if (avcodec_open2(codec, encoder, nullptr) < 0 ||
      avcodec_parameters_from_context(stream->codecpar, codec) < 0) {
    error = "can't open the encoder";
    return false;
  }
  stream->time_base = codec->time_base;
  stream->avg_frame_rate = codec->framerate;
  if (avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0 ||
      avformat_write_header(format, nullptr) < 0) {
    error = "can't write " + path.string();
    return false;
  }
  AVFrame* frame = av_frame_alloc();
  AVPacket* packet = av_packet_alloc();
  std::unique_ptr<AVFrame, void (*)(AVFrame*)> frameHolder(frame,
                                                           [](AVFrame* f) { av_frame_free(&f); });
  std::unique_ptr<AVPacket, void (*)(AVPacket*)> packetHolder(
      packet, [](AVPacket* p) { av_packet_free(&p); });
  frame->format = codec->pix_fmt;
  frame->width = width;
  frame->height = height;
  if (av_frame_get_buffer(frame, 0) < 0) {
    error = "no frame buffer";
    return false;
  }
  for (int i = 0; i < frames; ++i) {
    // The encoder may still hold a reference to the previous frame's buffer, so the frame gets a
    // buffer of its own before it is overwritten.
    if (av_frame_make_writable(frame) < 0) return false;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        frame->data[0][y * frame->linesize[0] + x] = static_cast<uint8_t>(40 + i * 20);
    for (int y = 0; y < height / 2; ++y)
      for (int x = 0; x < width / 2; ++x) {
        // The colour planes have half the resolution in both directions. The first stays neutral
        // at 128 while the second rises by 10 a frame.
        frame->data[1][y * frame->linesize[1] + x] = 128;
        frame->data[2][y * frame->linesize[2] + x] = static_cast<uint8_t>(100 + i * 10);
      }
    frame->pts = i;
    if (avcodec_send_frame(codec, frame) < 0 || !Drain(codec, format, stream, packet)) {
      error = "can't encode frame " + std::to_string(i);
      return false;
    }
  }
  // A null frame tells the encoder that no more input follows, so it gives up the packets it still
  // holds. They have to be written before the trailer, which completes the file's index.
  if (avcodec_send_frame(codec, nullptr) < 0 || !Drain(codec, format, stream, packet) ||
      av_write_trailer(format) < 0) {
    error = "can't finish the file";
    return false;
  }
  return true;
}

}  // namespace ss::test
