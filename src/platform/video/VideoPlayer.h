// Plays a local video file into a texture of the interface, in step with game time.
//
//   player->url = path;              // a file on this machine; addresses are not streamed
//   player->prepareCompleted.AddListener([&] { image->texture = player->texture(); });
//   player->loopPointReached.AddListener([&] { ... });   // the end (each lap when looping)
//   player->Play();
//
// Play prepares the file first when needed: it opens it, finds its video stream and decodes
// the first frame, then raises prepareCompleted. A file that cannot be prepared or decoded
// (missing, empty, not a video, cut short) raises errorReceived with the reason, and the player
// stops. Each frame the player advances by the game's delta time and shows the latest frame
// whose time has come; at the end it starts again when looping, else it stops. Frames are
// published as RGBA under texture() (see VideoTexture.h). Decoding is on FFmpeg, kept inside
// this module's .cpp files.
#pragma once

#include <memory>
#include <string>

#include "platform/base/Event.h"
#include "platform/core/Component.h"
#include "platform/video/VideoTexture.h"

namespace ss {

class VideoDecoder;

class VideoPlayer : public Component {
 public:
  std::string url;  // a file path, or "file://" followed by one
  bool isLooping = false;
  bool playOnAwake = false;

  Event<> prepareCompleted;
  Event<> loopPointReached;
  Event<const std::string&> errorReceived;

  VideoPlayer();
  ~VideoPlayer() override;

  // Opens the file and decodes its first frame; true when prepared.
  bool Prepare();
  void Play();
  void Pause();
  // Stops and forgets the file; the next Play prepares it again.
  void Stop();

  bool isPrepared() const { return decoder_ != nullptr; }
  bool isPlaying() const { return playing_; }
  // Seconds into the video.
  double time() const { return time_; }
  // Frames shown since the last prepare.
  long frame() const { return shown_; }
  int width() const;
  int height() const;
  // The name the frames are published under.
  const std::string& texture() const { return textureName_; }

  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("url", url);
    v("isLooping", isLooping);
    v("playOnAwake", playOnAwake);
  }

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Fail(const std::string& reason);
  // Decodes the next frame into next_; false after a failure.
  bool TakeNext();
  // Publishes next_ as the current frame.
  void Show();

  std::unique_ptr<VideoDecoder> decoder_;
  std::string textureName_;
  std::string preparedUrl_;
  VideoTexture next_;
  bool playing_ = false;
  bool pending_ = false;  // a decoded frame waits for its time
  double pendingTime_ = 0;
  double lastTime_ = 0;
  double time_ = 0;
  long shown_ = 0;
};

}  // namespace ss
