// The listener: one volume over every source that does not ignore it.
#pragma once

namespace ss {

class AudioListener {
 public:
  static float volume();
  // 0..1; takes effect at once, also on sounds already playing.
  static void SetVolume(float volume);
};

}  // namespace ss
