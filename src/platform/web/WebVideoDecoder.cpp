// VideoDecoder for the browser build: promotion videos are not decoded here. FFmpeg built for
// WebAssembly would add several megabytes to every page load for a clip few players see, and
// the browser's own decoder (a <video> element drawn into a texture) plays only what it is
// handed by address, not the game's cached files; so Open refuses, with a reason the player
// of the video logs once, and the promotion shows its still picture instead.
#include "platform/video/VideoDecoder.h"

namespace ss {

struct VideoDecoder::Impl {};

VideoDecoder::VideoDecoder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
VideoDecoder::~VideoDecoder() = default;

Result<void> VideoDecoder::Available() {
  return Fail("the browser build plays no promotion videos");
}

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::string& path, std::string& error) {
  error = "the browser build plays no promotion videos (" + path + ")";
  return nullptr;
}

VideoDecoder::Step VideoDecoder::Next(VideoTexture&, double&, std::string& error) {
  error = "no video";
  return Step::Error;
}

bool VideoDecoder::Rewind(std::string& error) {
  error = "no video";
  return false;
}

int VideoDecoder::width() const {
  return 0;
}

int VideoDecoder::height() const {
  return 0;
}

double VideoDecoder::frameDuration() const {
  return 1.0 / 30;
}

}  // namespace ss
