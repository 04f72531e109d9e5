// One video file decoded frame by frame into RGBA, on FFmpeg (whose headers stay in the .cpp).
#pragma once

#include <memory>
#include <string>

#include "platform/base/Result.h"
#include "platform/video/VideoTexture.h"

namespace ss {

class VideoDecoder {
 public:
  enum class Step { Frame, End, Error };

  // A promotion video is a phone-screen clip: a file that declares frames wider or taller
  // than kMaxSide, or of more than kMaxPixels, is refused before any frame is made, and so is
  // a frame of that size met later (a decoded frame takes 4 bytes a pixel).
  static constexpr int kMaxSide = 4096;
  static constexpr long long kMaxPixels = 1920LL * 1920;
  // Why a frame of this size is refused; empty when it is accepted.
  static std::string RefusalOfSize(long long width, long long height);

  // Whether videos can be decoded on this machine at all: FFmpeg's libraries opened (on the
  // first call, or the first Open), or the reason they cannot be.
  static Result<void> Available();

  // Null with `error` set when the file is not a decodable video.
  static std::unique_ptr<VideoDecoder> Open(const std::string& path, std::string& error);
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // The next frame into `out` with its time in seconds; End after the last; Error (with
  // `error` set) when the data is damaged.
  Step Next(VideoTexture& out, double& seconds, std::string& error);
  // Back to the first frame.
  bool Rewind(std::string& error);
  int width() const;
  int height() const;
  // Seconds one frame lasts, from the stream's frame rate (1/30 when it has none).
  double frameDuration() const;

 private:
  struct Impl;
  explicit VideoDecoder(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace ss
