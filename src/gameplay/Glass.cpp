/*
 * Counts hits in `index` and shows the matching visual, or destroys the object once the stages run
 * out.
 */
#include "gameplay/Glass.h"

#include "gameplay/GameSound.h"
#include "gameplay/PimFactory.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"

namespace ss {

SS_COMPONENT(Glass);

void Glass::Awake() {
  Show(index);
}

void Glass::Show(int stage) {
  for (size_t i = 0; i < visuals.size(); ++i)
    if (visuals[i]) visuals[i]->SetActive(static_cast<int>(i) == stage);
}

void Glass::OnCollisionEnter(const Collision&) {
  ++index;
  // With three visuals, hits one and two show stages 1 and 2; the third makes the index 3 and
  // breaks the pane.
  if (index < static_cast<int>(visuals.size())) {
    Show(index);
    GameSound::Play(PimFactory::Sounds().glassCracking, GameSound::RandomPitch());
    return;
  }
  Destroy(Ref<GameObject>(gameObject()));
  GameSound::Play(PimFactory::Sounds().glassBreaking, GameSound::RandomPitch());
}

}  // namespace ss
