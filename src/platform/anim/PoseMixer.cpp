/*
 * Turns weighted samples of animation clips into one write per animated property. Add samples a
 * clip's curves and sums value times weight, and the weights themselves, in one channel per
 * target, property and axis; no object changes until Apply. Apply gathers the channels of one
 * target and property, reads the present value, blends, writes the result back and empties the
 * channels. Properties owned by other modules go through a table filled by RegisterClipProperty,
 * so they must be registered before Apply meets them.
 */
#include "platform/anim/PoseMixer.h"

#include <cmath>
#include <map>

#include "platform/base/Log.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace ss {

namespace {

// The axis is left out on purpose: this is how Apply groups x, y and z of one property. The caller
// compares the targets.
bool SameVector(const ClipBinding& a, const ClipBinding& b) {
  return a.property == b.property;
}

// With present 4, one sample of 8 at weight 0.25 gives 2 + 0.75 * 4 = 5. Samples 2 at 0.5 and 8 at
// 1 give 9 / 1.5 = 6.
float Blend(float sum, float weight, float present) {
  return weight >= 1 ? sum / weight : sum + (1 - weight) * present;
}

// Built on first call, so a registration that runs during static initialisation finds a live map
// whatever the order of the source files.
std::map<ClipProperty, ClipPropertyAccess>& Accessors() {
  static std::map<ClipProperty, ClipPropertyAccess> accessors;
  return accessors;
}

const ClipPropertyAccess* AccessOf(ClipProperty property) {
  auto it = Accessors().find(property);
  return it == Accessors().end() ? nullptr : &it->second;
}

}  // namespace

// Registering a property again replaces its earlier access.
bool RegisterClipProperty(ClipProperty property, ClipPropertyAccess access) {
  Accessors()[property] = access;
  return true;
}

// Neither Apply nor Clear empties warned_, so a key stays silent for the mixer's whole life.
void PoseMixer::WarnOnce(const std::string& key, const std::string& text) {
  if (warned_.insert(key).second) Log::Warning(text);
}

Transform* PoseMixer::Resolve(Transform& root, const std::string& path, const AnimationClip& clip) {
  if (path.empty()) return &root;
  if (Transform* t = root.Find(path)) return t;
  WarnOnce("path:" + clip.name + "/" + path, owner_ + " clip \"" + clip.name +
                                                 "\" animates a missing object: " + path +
                                                 " (under " + root.gameObject().name() + ")");
  return nullptr;
}

void PoseMixer::Add(Transform& root, const AnimationClip& clip, float clipTime, float weight) {
  // Written as a negation so that NaN is turned away along with zero and negative weights.
  if (!(weight > 0)) return;
  for (const ClipCurve& curve : clip.curves) {
    ClipBinding binding = ParseClipProperty(curve.property);
    if (binding.property == ClipProperty::None) {
      WarnOnce("property:" + clip.name + "/" + curve.property,
               owner_ + " clip \"" + clip.name +
                   "\" has a property no clip can animate: " + curve.property);
      continue;
    }
    Transform* target = Resolve(root, curve.path, clip);
    if (!target) continue;
    float value = curve.curve.Evaluate(clipTime);
    // One NaN or infinity would spoil the whole sum, so the sample is dropped before it adds any
    // weight.
    if (!std::isfinite(value)) continue;
    Channel* channel = nullptr;
    for (Channel& c : channels_)
      if (c.target.get() == target && c.binding.property == binding.property &&
          c.binding.axis == binding.axis) {
        channel = &c;
        break;
      }
    if (!channel) {
      channels_.push_back({Ref<Transform>(target), binding, 0, 0});
      channel = &channels_.back();
    }
    channel->sum += value * weight;
    channel->weight += weight;
  }
}

void PoseMixer::Apply() {
  auto& done = done_;
  done.assign(channels_.size(), false);
  for (size_t i = 0; i < channels_.size(); ++i) {
    if (done[i]) continue;
    Channel& first = channels_[i];
    Transform* t = first.target.get();
    if (!t) continue;
    // The axes of one vector property are read once and written once, so rotations do not
    // drift through a round trip per axis.
    float values[4] = {0, 0, 0, 0};
    float present[4] = {0, 0, 0, 0};
    bool set[4] = {false, false, false, false};
    GameObject& object = t->gameObject();
    const ClipPropertyAccess* access = nullptr;
    bool available = false;
    switch (first.binding.property) {
      case ClipProperty::LocalPosition: {
        Vector3 p = t->localPosition();
        present[0] = p.x, present[1] = p.y, present[2] = p.z;
        break;
      }
      case ClipProperty::LocalEulerAngles: {
        Vector3 e = t->localEulerAngles();
        present[0] = e.x, present[1] = e.y, present[2] = e.z;
        break;
      }
      case ClipProperty::LocalScale: {
        Vector3 s = t->localScale();
        present[0] = s.x, present[1] = s.y, present[2] = s.z;
        break;
      }
      case ClipProperty::AnchoredPosition:
      case ClipProperty::SizeDelta:
      case ClipProperty::Color:
      case ClipProperty::CanvasGroupAlpha:
        access = AccessOf(first.binding.property);
        // When the read fails, the channels are still marked done below, but nothing is written.
        available = access && access->read && access->read(object, present);
        if (!available) {
          const char* kind = access ? access->kind : "property";
          const char* missing = access ? access->missing : "animates a property no module provides";
          WarnOnce(std::string(kind) + ":" + object.name(),
                   owner_ + " " + missing + ": " + object.name());
        }
        break;
      case ClipProperty::Active:
        present[0] = object.activeSelf() ? 1.0f : 0.0f;
        break;
      case ClipProperty::None:
        break;
    }
    // The scan starts at i itself, so the first channel is blended and marked here too. The axis
    // indexes four-element arrays and must lie in 0 to 3.
    for (size_t j = i; j < channels_.size(); ++j) {
      Channel& c = channels_[j];
      if (done[j] || c.target.get() != t || !SameVector(c.binding, first.binding)) continue;
      done[j] = true;
      int a = c.binding.axis;
      values[a] = Blend(c.sum, c.weight, present[a]);
      set[a] = true;
    }
    // The setters take the whole vector, so an axis without a curve is written back as it was
    // read.
    for (int a = 0; a < 4; ++a)
      if (!set[a]) values[a] = present[a];
    switch (first.binding.property) {
      case ClipProperty::LocalPosition:
        t->SetLocalPosition({values[0], values[1], values[2]});
        break;
      case ClipProperty::LocalEulerAngles:
        t->SetLocalEulerAngles({values[0], values[1], values[2]});
        break;
      case ClipProperty::LocalScale:
        t->SetLocalScale({values[0], values[1], values[2]});
        break;
      case ClipProperty::AnchoredPosition:
      case ClipProperty::SizeDelta:
      case ClipProperty::Color:
      case ClipProperty::CanvasGroupAlpha:
        if (available && access->write) access->write(object, values);
        break;
      case ClipProperty::Active:
        // An active object reads as 1: a curve value of 0 at weight 0.25 blends to 0.75 and leaves
        // it on, at weight 0.6 to 0.4 and switches it off.
        if (bool on = values[0] >= 0.5f; on != object.activeSelf()) object.SetActive(on);
        break;
      case ClipProperty::None:
        break;
    }
  }
  channels_.clear();
}

}  // namespace ss
