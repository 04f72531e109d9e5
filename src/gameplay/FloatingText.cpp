/*
 * Animates a word from its age alone: Update adds the frame time, and Pose works out position,
 * scale, burst and fade afresh from age_ and the values saved in Start. Nothing builds up from
 * frame to frame, so the path does not depend on the frame rate.
 */
#include "gameplay/FloatingText.h"

#include <algorithm>

#include "platform/core/Camera.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Time.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ss {

SS_COMPONENT(FloatingText);

void FloatingText::Show(const std::string& text) {
  if (label) label->text = text;
}

void FloatingText::Start() {
  start_ = transform().localPosition();
  scale_ = transform().localScale();
  if (burst)
    for (Transform* piece : burst->children())
      if (auto* rect = dynamic_cast<RectTransform*>(piece))
        pieces_.push_back(rect->anchoredPosition());
  Pose();
}

void FloatingText::Update() {
  if (gone_) return;
  age_ += Time::deltaTime();
  if (age_ >= lifetime) {
    gone_ = true;
    Destroy(Ref<GameObject>(gameObject()));
    return;
  }
  Pose();
}

void FloatingText::Pose() {
  // A lifetime of 0 or less counts as finished, which also avoids dividing by zero.
  const float t = lifetime > 0 ? std::clamp(age_ / lifetime, 0.0f, 1.0f) : 1;
  // Rises fast at first and slows down, like something tossed up.
  const float climb = 1 - (1 - t) * (1 - t);
  transform().SetLocalPosition(start_ + Vector3(0, rise * climb, 0));
  const float popT = std::clamp(age_ / kPopSeconds, 0.0f, 1.0f);
  // With pop = 1.4 the scale factor is 1.4 at age 0, 1.2 at 0.075 s and 1 from 0.15 s on.
  transform().SetLocalScale(scale_ * Lerp(pop, 1.0f, popT));
  // Fully seen for the first half, then fading out.
  if (burst) {
    // Out fast, then slowing, like sparks.
    const float out = 1 + (spread - 1) * (1 - (1 - t) * (1 - t) * (1 - t));
    size_t i = 0;
    // Start skipped children without a RectTransform, so they must not advance i here either, or
    // pieces would take each other's start positions.
    for (Transform* piece : burst->children())
      if (auto* rect = dynamic_cast<RectTransform*>(piece); rect && i < pieces_.size())
        rect->SetAnchoredPosition(pieces_[i++] * out);
  }
  if (fade) fade->alpha = std::clamp(2 * (1 - t), 0.0f, 1.0f);
  if (Ref<Camera> camera = Camera::main())
    transform().SetRotation(LookRotation(camera->transform().forward()));
}

}  // namespace ss
