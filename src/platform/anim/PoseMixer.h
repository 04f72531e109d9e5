// Blends the samples of several clips into one pose and writes it to the animated objects.
// Each property collects weighted values; on Apply a property whose weights add up to 1 or
// more takes their weighted mean, one with less keeps the rest of its present value (a clip
// fading in at weight 0.25 moves a property a quarter of the way from where it is).
// Properties no clip samples are left alone.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/base/Pool.h"
#include "platform/core/Object.h"

namespace ss {

class GameObject;
class Transform;

// How clips read and write a property of a component from another module (interface
// rectangles, graphics, canvas groups): that module registers it once, at start-up.
struct ClipPropertyAccess {
  // Reads the present value (up to four axes); false when the object has no such component.
  bool (*read)(GameObject& object, float values[4]) = nullptr;
  void (*write)(GameObject& object, const float values[4]) = nullptr;
  const char* kind = "";  // one warning per object and kind ("rect", "graphic", "group")
  const char* missing =
      "";  // the warning, e.g. "animates the canvas group of an object without one"
};
bool RegisterClipProperty(ClipProperty property, ClipPropertyAccess access);

class PoseMixer {
 public:
  // `owner` names the animating component in log lines.
  explicit PoseMixer(std::string owner = "Animation") : owner_(std::move(owner)) {}

  // Adds the clip's values at clipTime (already wrapped) with this weight.
  void Add(Transform& root, const AnimationClip& clip, float clipTime, float weight);
  // Writes the blended values and starts a new pose.
  void Apply();
  void Clear() { channels_.clear(); }

 private:
  struct Channel {
    Ref<Transform> target;
    ClipBinding binding;
    float sum = 0;
    float weight = 0;
  };
  Transform* Resolve(Transform& root, const std::string& path, const AnimationClip& clip);
  void WarnOnce(const std::string& key, const std::string& text);

  std::string owner_;
  // Pooled storage: an effect made in play samples its first frame without the heap.
  std::vector<Channel, pool::Allocator<Channel>> channels_;
  std::vector<bool, pool::Allocator<bool>> done_;  // Apply's marks, kept for their storage
  std::set<std::string> warned_;
};

}  // namespace ss
