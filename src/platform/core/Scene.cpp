#include "platform/core/Scene.h"

#include <algorithm>

#include "platform/base/Containers.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/core/Transform.h"

namespace ss {

Scene::Scene(RoutineScheduler& routines) : routines_(routines) {
  // Room for a race's delayed destructions, and for what a busy frame of it destroys, from the
  // start: a list that first reaches a new length in a race would call the heap there.
  pendingDestroys_.reserve(64);
  graveyard_.reserve(256);
  componentGraveyard_.reserve(64);
}

Scene::~Scene() {
  DestroyAll();
}

GameObject& Scene::CreateObject(const std::string& name) {
  auto object = std::unique_ptr<GameObject>(new GameObject(*this, name));
  GameObject& go = *object;
  go.sceneSlot_ = objects_.size();
  objects_.push_back(std::move(object));
  auto t = std::make_unique<Transform>();
  t->gameObject_ = &go;
  t->awoken_ = true;
  go.transform_ = t.get();
  go.components_.push_back(std::move(t));
  AddRoot(*go.transform_);
  return go;
}

void Scene::Suspend(GameObject& root) {
  root.suspended_ = true;
}

void Scene::Resume(GameObject& root) {
  if (!root.suspended_) return;
  root.suspended_ = false;
  if (root.activeInHierarchy()) root.PropagateActive(true);
}

void Scene::AddRoot(Transform& t, int index) {
  if (index < 0 || index > static_cast<int>(roots_.size()))
    roots_.push_back(&t);
  else
    roots_.insert(roots_.begin() + index, &t);
}

void Scene::RemoveRoot(Transform& t) {
  EraseOne(roots_, &t);
}

std::vector<GameObject*> Scene::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(objects_.size());
  for (auto& o : objects_)
    if (o && !o->destroying_) out.push_back(o.get());
  return out;
}

Ref<GameObject> Scene::Find(const std::string& name) const {
  std::vector<Transform*> stack(roots_.rbegin(), roots_.rend());
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    GameObject& go = t->gameObject();
    if (!go.activeInHierarchy()) continue;
    if (go.name() == name) return Ref<GameObject>(go);
    for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
  }
  return {};
}

void Scene::Enable(Component& c) {
  c.live_ = true;
  c.enableSeq_ = ++enableSeq_;
  if (c.IsBehaviour()) {
    // After every component of the same order: within an order, enable order.
    const int order = c.ExecutionOrder();
    auto insert = [&](std::vector<Component*>& list) {
      list.insert(
          std::upper_bound(list.begin(), list.end(), order,
                           [](int o, const Component* x) { return o < x->ExecutionOrder(); }),
          &c);
    };
    insert(live_);
    for (int phase = 0; phase < 3; ++phase) {
      const uint8_t bit = static_cast<uint8_t>(1 << phase);
      if (c.idlePhases_ & bit) continue;
      insert(phaseLive_[phase]);
      c.inPhases_ |= bit;
    }
    if (!c.started_) pendingStart_.push_back(&c);
  }
  c.OnEnable();
}

void Scene::Disable(Component& c) {
  c.live_ = false;
  if (c.IsBehaviour()) {
    EraseFrom(live_, c);
    for (int phase = 0; phase < 3; ++phase)
      if (c.inPhases_ & (1 << phase)) EraseFrom(phaseLive_[phase], c);
    c.inPhases_ = 0;
    c.pausedPhases_ = 0;
  }
  c.OnDisable();
}

bool Scene::RunsBefore(const Component* a, const Component* b) {
  const int oa = a->ExecutionOrder(), ob = b->ExecutionOrder();
  return oa != ob ? oa < ob : a->enableSeq_ < b->enableSeq_;
}

void Scene::EraseFrom(std::vector<Component*>& list, Component& c) {
  // The frame lists are sorted (RunsBefore), so the entry is found by halving; a component
  // whose order changed while it was live is looked for one by one.
  auto it = std::lower_bound(list.begin(), list.end(), &c, RunsBefore);
  if (it != list.end() && *it == &c)
    list.erase(it);
  else
    std::erase(list, &c);
}

void Scene::PausePhase(Component& c, int phase) {
  const uint8_t bit = static_cast<uint8_t>(1 << phase);
  if (!c.live_ || !(c.inPhases_ & bit)) return;
  EraseFrom(phaseLive_[phase], c);
  c.inPhases_ &= static_cast<uint8_t>(~bit);
  c.pausedPhases_ |= bit;
}

void Scene::ResumePhase(Component& c, int phase) {
  const uint8_t bit = static_cast<uint8_t>(1 << phase);
  if (!(c.pausedPhases_ & bit)) return;
  c.pausedPhases_ &= static_cast<uint8_t>(~bit);
  if (!c.live_ || (c.inPhases_ & bit)) return;
  std::vector<Component*>& list = phaseLive_[phase];
  list.insert(std::lower_bound(list.begin(), list.end(), &c, RunsBefore), &c);
  c.inPhases_ |= bit;
  // A walk of this phase under way would have reached it (it never left the list before
  // components could pause): if its place is still ahead, it joins the walk there.
  for (size_t depth = 0; depth < phaseDepth_; ++depth) {
    if (phaseWalks_[depth].list != &list) continue;
    std::vector<Component*>& snapshot = phaseSnapshots_[depth];
    const size_t at = phaseWalks_[depth].at;
    if (at >= snapshot.size() || !RunsBefore(snapshot[at], &c)) continue;
    auto place = std::lower_bound(snapshot.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                                  snapshot.end(), &c, RunsBefore);
    if (place != snapshot.end() && *place == &c) continue;
    snapshot.insert(place, &c);
  }
}

template <class F>
void Scene::ForEachLive(F&& f) {
  ForEachIn(live_, std::forward<F>(f));
}

template <class F>
void Scene::ForEachIn(const std::vector<Component*>& list, F&& f) {
  // Components enabled during the phase join in the next one.
  if (phaseDepth_ == phaseSnapshots_.size()) {
    phaseSnapshots_.emplace_back();
    phaseWalks_.emplace_back();
  }
  const size_t depth = phaseDepth_;
  std::vector<Component*>& snapshot = phaseSnapshots_[depth];
  snapshot.clear();
  for (Component* c : list)
    if (c) snapshot.push_back(c);
  phaseWalks_[depth].list = &list;
  struct DepthGuard {
    size_t& depth;
    explicit DepthGuard(size_t& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
  } guard(phaseDepth_);
  // By index: a component resuming its phase during the walk may join the copy ahead.
  for (size_t i = 0; i < snapshot.size(); ++i) {
    phaseWalks_[depth].at = i;
    Component* c = snapshot[i];
    if (c->live_ && !c->destroying_) f(*c);
  }
  phaseWalks_[depth].list = nullptr;
}

void Scene::RunStarts() {
  if (pendingStart_.empty()) return;
  // The batch and the emptied list trade storage, so neither is allocated again.
  std::vector<Component*> batch = spareStarts_.Take();
  batch.swap(pendingStart_);
  // Enable numbers are unique, so equal keys are the same component twice and a plain sort
  // gives the order a stable one would, without a buffer of its own.
  std::sort(batch.begin(), batch.end(), [](const Component* a, const Component* b) {
    if (a->ExecutionOrder() != b->ExecutionOrder())
      return a->ExecutionOrder() < b->ExecutionOrder();
    return a->enableSeq_ < b->enableSeq_;
  });
  for (Component* c : batch) {
    if (!c->live_ || c->started_ || c->destroying_) {
      // Disabled before it started: it starts when next enabled.
      continue;
    }
    c->started_ = true;
    c->Start();
  }
  spareStarts_.Give(std::move(batch));
}

template <class Call>
void Scene::RunPhase(int phase, Call call) {
  const uint8_t bit = static_cast<uint8_t>(1 << phase);
  std::vector<Component*>& list = phaseLive_[phase];
  ForEachIn(list, [&](Component& c) {
    if (!c.started_) return;
    call(c);
    // The base class's empty phase ran: this component has nothing for the phase, ever.
    if ((c.idlePhases_ & bit) && (c.inPhases_ & bit)) {
      std::erase(list, &c);
      c.inPhases_ &= static_cast<uint8_t>(~bit);
    }
  });
}

void Scene::RunFixedUpdate() {
  RunPhase(0, [](Component& c) { c.FixedUpdate(); });
}

void Scene::RunUpdate() {
  RunPhase(1, [](Component& c) { c.Update(); });
}

void Scene::RunLateUpdate() {
  RunPhase(2, [](Component& c) { c.LateUpdate(); });
}

void Scene::BroadcastPause(bool paused) {
  ForEachLive([paused](Component& c) { c.OnApplicationPause(paused); });
}

void Scene::BroadcastQuit() {
  ForEachLive([](Component& c) { c.OnApplicationQuit(); });
}

void Scene::Destroy(GameObject& object, float delay) {
  pendingDestroys_.push_back({Ref<Object>(&object), currentRealTime_ + delay, true});
}

void Scene::Destroy(Component& component, float delay) {
  if (dynamic_cast<Transform*>(&component)) return;  // a transform goes with its object
  pendingDestroys_.push_back({Ref<Object>(&component), currentRealTime_ + delay, false});
}

void Scene::DestroyImmediate(GameObject& object) {
  DestroyObjectNow(object);
}

void Scene::ProcessDestroys(double realTime, bool endOfFrame) {
  currentRealTime_ = realTime;
  // Destruction callbacks may destroy more; those due now go in the same pass.
  for (int guard = 0; guard < 64; ++guard) {
    std::vector<PendingDestroy> due = spareDue_.Take();
    // Those due move to `due`, the rest stay, each in their order (a stable partition
    // without a buffer of its own).
    size_t kept = 0;
    for (auto& p : pendingDestroys_) {
      if (p.due > realTime + 1e-9) {
        if (&pendingDestroys_[kept] != &p) pendingDestroys_[kept] = std::move(p);
        ++kept;
      } else
        due.push_back(std::move(p));
    }
    pendingDestroys_.erase(pendingDestroys_.begin() + static_cast<std::ptrdiff_t>(kept),
                           pendingDestroys_.end());
    const bool none = due.empty();
    for (auto& p : due) {
      Object* target = p.target.get();
      if (!target) continue;
      if (p.isObject)
        DestroyObjectNow(*static_cast<GameObject*>(target));
      else
        DestroyComponentNow(*static_cast<Component*>(target));
    }
    spareDue_.Give(std::move(due));
    if (none) break;
  }
  if (endOfFrame) {
    graveyard_.clear();
    componentGraveyard_.clear();
  }
}

void Scene::DestroyObjectNow(GameObject& object) {
  if (object.destroying_) return;
  if (object.activeInHierarchy()) {
    // OnDisable down the tree first, as on deactivation.
    object.PropagateActive(false);
  }
  std::vector<GameObject*> tree = spareTrees_.Take();
  std::vector<Transform*> stack = spareStacks_.Take();
  stack.push_back(object.transform_);
  while (!stack.empty()) {
    Transform* t = stack.back();
    stack.pop_back();
    tree.push_back(&t->gameObject());
    for (Transform* child : t->children()) stack.push_back(child);
  }
  spareStacks_.Give(std::move(stack));
  for (GameObject* go : tree) go->destroying_ = true;
  for (GameObject* go : tree) {
    for (size_t i = 0; i < go->components_.size(); ++i) {
      Component* c = go->components_[i].get();
      if (c->destroying_) continue;
      if (c->live_) Disable(*c);
      routines_.StopAll(c);
      c->destroying_ = true;
      if (c->awoken_) c->OnDestroy();
    }
  }
  // Detach the tree from its parent, then retire every object in it.
  Transform* t = object.transform_;
  if (t->parent_)
    EraseOne(t->parent_->children_, t);
  else
    RemoveRoot(*t);
  t->parent_ = nullptr;
  t->Touch();
  for (GameObject* go : tree) ReleaseTree(*go);
  spareTrees_.Give(std::move(tree));
}

void Scene::ReleaseTree(GameObject& go) {
  for (auto& c : go.components_) {
    // Only a component that has not started can wait for its Start; a torn-down level's
    // components have all started, so the list of new ones is not searched for each of them.
    if (!c->started_) std::erase(pendingStart_, c.get());
    static_cast<Object*>(c.get())->MarkDead();
  }
  static_cast<Object&>(go).MarkDead();
  if (auto owned = TakeOwnership(go)) graveyard_.push_back(std::move(owned));
}

std::unique_ptr<GameObject> Scene::TakeOwnership(GameObject& object) {
  const size_t slot = object.sceneSlot_;
  if (slot >= objects_.size() || objects_[slot].get() != &object) return nullptr;
  auto owned = std::move(objects_[slot]);
  if (++emptySlots_ > 32 && emptySlots_ * 2 > objects_.size()) CompactObjects();
  return owned;
}

void Scene::CompactObjects() {
  std::erase(objects_, nullptr);
  for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneSlot_ = i;
  emptySlots_ = 0;
}

void Scene::DestroyComponentNow(Component& c) {
  if (c.destroying_) return;
  GameObject& go = *c.gameObject_;
  if (c.live_) Disable(c);
  routines_.StopAll(&c);
  c.destroying_ = true;
  if (c.awoken_) c.OnDestroy();
  std::erase(pendingStart_, &c);
  static_cast<Object&>(c).MarkDead();
  for (auto it = go.components_.begin(); it != go.components_.end(); ++it)
    if (it->get() == &c) {
      componentGraveyard_.push_back(std::move(*it));
      go.components_.erase(it);
      break;
    }
}

void Scene::UnloadNonPersistent() {
  unloading_ = true;
  std::vector<Ref<GameObject>> doomed;
  for (Transform* root : roots_)
    if (!root->gameObject().persistent_) doomed.emplace_back(root->gameObject());
  for (auto& go : doomed)
    if (go) DestroyObjectNow(*go);
  unloading_ = false;
}

void Scene::DestroyAll() {
  unloading_ = true;
  // An OnDestroy may make new objects; they go in the next round. The rounds are bounded so a
  // handler that always makes another cannot hold the teardown.
  for (int round = 0; round < 8 && !roots_.empty(); ++round) {
    std::vector<Ref<GameObject>> doomed;
    for (Transform* root : roots_) doomed.emplace_back(root->gameObject());
    for (auto& go : doomed)
      if (go) DestroyObjectNow(*go);
  }
  roots_.clear();
  pendingDestroys_.clear();
  graveyard_.clear();
  componentGraveyard_.clear();
  objects_.clear();
  emptySlots_ = 0;
  live_.clear();
  for (auto& list : phaseLive_) list.clear();
  pendingStart_.clear();
  unloading_ = false;
}

size_t Scene::liveComponentCount() const {
  return live_.size();
}

}  // namespace ss
