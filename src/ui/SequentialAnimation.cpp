/*
 * Polls the target each frame and, once it falls idle, advances currIndex and cross-fades to the
 * clip found there.
 */
#include "ui/SequentialAnimation.h"

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(SequentialAnimation);

void SequentialAnimation::Update() {
  if (!target || target->IsPlaying()) return;
  if (animations.empty()) {
    if (!warnedEmpty_) {
      warnedEmpty_ = true;
      Log::Warning("SequentialAnimation has no clips to play: " + gameObject().name());
    }
    return;
  }
  int count = static_cast<int>(animations.size());
  // The second modulo brings a negative currIndex back into range: with 3 clips, -5 gives -4 % 3 =
  // -1, then 2.
  currIndex = ((currIndex + 1) % count + count) % count;
  const std::string& name = animations[currIndex].name;
  currState_ = target->GetState(name);
  target->CrossFade(name, kFade, true);
}

}  // namespace ss
