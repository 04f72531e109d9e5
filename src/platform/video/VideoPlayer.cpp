/*
 * Drives a VideoDecoder by game time and publishes its pictures in a named texture. TakeNext
 * decodes one frame ahead into next_, pending_ marks it as waiting, and Show publishes it once
 * time_ has reached its time. Stop drops the decoder, and a listener may call it from inside an
 * event, so decoder_ is tested again where work follows one.
 */
#include "platform/video/VideoPlayer.h"
#include "platform/core/FieldIO.h"

#include <atomic>

#include "platform/base/Log.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/video/VideoDecoder.h"

namespace ss {

SS_COMPONENT(VideoPlayer);

namespace {
std::string LocalPath(const std::string& url) {
  constexpr std::string_view kFile = "file://";
  if (url.starts_with(kFile)) return url.substr(kFile.size());
  return url;
}
}  // namespace

VideoPlayer::VideoPlayer() {
  static std::atomic<long> next{0};
  textureName_ = "video:" + std::to_string(++next);
}

VideoPlayer::~VideoPlayer() = default;

int VideoPlayer::width() const {
  return decoder_ ? decoder_->width() : 0;
}
int VideoPlayer::height() const {
  return decoder_ ? decoder_->height() : 0;
}

void VideoPlayer::Start() {
  if (playOnAwake) Play();
}

bool VideoPlayer::Prepare() {
  if (decoder_ && preparedUrl_ == url) return true;
  Stop();
  if (url.find("://") != std::string::npos && !url.starts_with("file://")) {
    Fail("only local files are played, not " + url);
    return false;
  }
  std::string error;
  decoder_ = VideoDecoder::Open(LocalPath(url), error);
  if (!decoder_) {
    Fail(error);
    return false;
  }
  preparedUrl_ = url;
  // The first frame is shown at once, so the texture has a picture when prepared.
  if (!TakeNext() || !pending_) {
    // Without a decoder, TakeNext has already reported the failure; with one, the video ended
    // before its first frame.
    if (decoder_) Fail("no frame in " + url);
    return false;
  }
  Show();
  prepareCompleted.Invoke();
  return decoder_ != nullptr;
}

// True with pending_ false means the end of the video and not a frame, so callers test both.
bool VideoPlayer::TakeNext() {
  std::string error;
  switch (decoder_->Next(next_, pendingTime_, error)) {
    case VideoDecoder::Step::Frame:
      pending_ = true;
      return true;
    case VideoDecoder::Step::End:
      pending_ = false;
      return true;
    case VideoDecoder::Step::Error:
      Fail(error);
      return false;
  }
  return false;
}

void VideoPlayer::Play() {
  if (!Prepare()) return;
  playing_ = true;
}

void VideoPlayer::Pause() {
  playing_ = false;
}

void VideoPlayer::Stop() {
  playing_ = false;
  pending_ = false;
  decoder_.reset();
  preparedUrl_.clear();
  time_ = 0;
  lastTime_ = 0;
  shown_ = 0;
}

void VideoPlayer::Fail(const std::string& reason) {
  Log::Warning("Video: " + reason);
  // Stop comes before the event, so that a listener which calls Play again is not undone by it.
  Stop();
  errorReceived.Invoke(reason);
}

void VideoPlayer::Update() {
  if (!playing_ || !decoder_) return;
  time_ += Time::deltaTime();
  // A bounded number of steps a frame, so a broken clock cannot spin here.
  for (int guard = 0; guard < 1000 && playing_; ++guard) {
    if (!pending_) {
      if (!TakeNext()) return;
      if (!pending_) {
        // The end: the last frame stays on screen for its own duration.
        const double end = lastTime_ + decoder_->frameDuration();
        if (time_ < end) return;
        if (!isLooping) {
          playing_ = false;
          loopPointReached.Invoke();
          return;
        }
        std::string error;
        if (!decoder_->Rewind(error)) {
          Fail(error);
          return;
        }
        // Carries the excess into the next lap: with the last frame at 1.96 lasting 0.04, end is
        // 2.0 and a time_ of 2.03 becomes 0.03.
        time_ -= end;
        if (time_ < 0) time_ = 0;
        loopPointReached.Invoke();
        if (!decoder_) return;
        continue;
      }
    }
    // Frames already due are shown in one go: with frames 0.04 apart and time_ going from 0 to
    // 0.1, those at 0.04 and 0.08 are shown and the one at 0.12 waits.
    if (pendingTime_ > time_) return;
    Show();
  }
}

void VideoPlayer::Show() {
  VideoTexture& texture = VideoTextures::Get(textureName_);
  const auto frames = texture.frames;
  // The swap hands over the pixels without copying and gives next_ the old buffer to decode into.
  // The frame count is saved beforehand because the swap brings in next_'s own.
  std::swap(texture, next_);
  texture.frames = frames + 1;
  lastTime_ = pendingTime_;
  pending_ = false;
  ++shown_;
}

void VideoPlayer::OnDestroy() {
  Stop();
  VideoTextures::Release(textureName_);
}

}  // namespace ss
