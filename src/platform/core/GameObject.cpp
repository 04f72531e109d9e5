/*
 * Keeps an object's components in step with its active state and its place in the transform tree.
 * An object counts as active only when it and all its ancestors are, so SetActive compares that
 * answer before and after the change and PropagateActive carries a difference down the subtree.
 * Attach gives a new component the same start, Awake and then Enable, and SwapTransform replaces
 * the transform without disturbing its neighbours. Awake and the scene's hooks can change the
 * tree, so state is tested again after them.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"

namespace ss {

GameObject::GameObject(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

GameObject::~GameObject() = default;

Ref<GameObject> GameObject::Create(const std::string& name) {
  return Ref<GameObject>(Runtime::Get().scene().CreateObject(name));
}

Ref<GameObject> GameObject::Find(const std::string& name) {
  return Runtime::Get().scene().Find(name);
}

namespace {
struct HostSlot {
  Ref<GameObject> host;
};
}  // namespace

Ref<GameObject> GameObject::Host() {
  auto& slot = Runtime::Get().State<HostSlot>();
  if (!slot.host) slot.host = Find("Game");
  if (!slot.host) slot.host = Create("Game");
  slot.host->DontDestroyOnLoad();
  return slot.host;
}

// Walks the same chain as activeInHierarchy but looks at activeSelf_ alone, so neither suspended_
// nor destroying_ affects the answer.
bool GameObject::ActiveInHierarchyIgnoringSuspend() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject().activeSelf_) return false;
  return true;
}

bool GameObject::activeInHierarchy() const {
  if (destroying_) return false;
  for (const Transform* t = transform_; t; t = t->parent()) {
    const GameObject& g = t->gameObject();
    if (!g.activeSelf_ || g.suspended_) return false;
  }
  return true;
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  // Under an inactive parent both answers are false, so the flag changes but no hooks run until
  // the parent is activated.
  bool before = activeInHierarchy();
  activeSelf_ = active;
  bool after = activeInHierarchy();
  if (before != after) PropagateActive(after);
}

void GameObject::PropagateActive(bool nowActive) {
  // The callbacks may change the tree; each step re-checks what still holds.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroying_) continue;
    if (nowActive) {
      // An earlier callback may have switched the object off again; the rest of the components and
      // the children are then left alone.
      if (!activeInHierarchy()) return;
      if (!c->awoken_) {
        // Set before the call, so a nested activation from inside Awake cannot run Awake twice.
        c->awoken_ = true;
        c->Awake();
      }
      if (c->enabled_ && !c->live_ && activeInHierarchy() && !c->destroying_) scene_->Enable(*c);
    } else {
      if (c->live_) scene_->Disable(*c);
      // Routines are stopped for components that were not live too.
      scene_->routines_.StopAll(c);
    }
  }
  // The scene outlives the walk: the callbacks may destroy this object, never its scene.
  Scene& scene = *scene_;
  // Holding Refs in a separate list lets callbacks reparent or destroy children without upsetting
  // the loop; a destroyed child tests false below.
  std::vector<Ref<GameObject>> children = scene.spareChildren_.Take();
  for (Transform* child : transform_->children()) children.emplace_back(child->gameObject());
  for (auto& child : children) {
    if (!child || !child->activeSelf_) continue;
    // Skips a child whose state no longer matches this pass, for instance one moved under another
    // parent by a sibling's callback.
    if (nowActive != child->activeInHierarchy()) continue;
    child->PropagateActive(nowActive);
  }
  scene.spareChildren_.Give(std::move(children));
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->gameObject_ = this;
  components_.push_back(std::move(component));
  // On an inactive object Awake waits for the first PropagateActive(true), which finds awoken_
  // still false.
  if (!activeInHierarchy()) return;
  c->awoken_ = true;
  c->Awake();
  if (c->enabled_ && !c->live_ && !c->destroying_ && activeInHierarchy()) scene_->Enable(*c);
}

Component* GameObject::AddComponentOwned(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  Attach(std::move(component));
  return raw;
}

void GameObject::SwapTransform(std::unique_ptr<Transform> fresh) {
  Transform* old = transform_;
  Transform* t = fresh.get();
  t->gameObject_ = this;
  // Marked as awake already, so later activation does not call Awake on it.
  t->awoken_ = true;
  if (old) {
    t->CopyFrom(*old);
    t->parent_ = old->parent_;
    t->children_ = old->children_;
    // Children must point at the new transform before the old one lets go of them.
    for (Transform* child : t->children_) {
      child->parent_ = t;
      child->Touch();
    }
    if (t->parent_) {
      for (auto& slot : t->parent_->children_)
        if (slot == old) slot = t;
    } else {
      for (auto& slot : scene_->roots_)
        if (slot == old) slot = t;
    }
    old->parent_ = nullptr;
    old->Touch();
    old->children_.clear();
    for (auto& c : components_)
      if (c.get() == old) {
        // The old transform is handed to the scene's graveyard instead of being freed here, and
        // the new one takes its slot, so the transform stays first in the list.
        scene_->componentGraveyard_.push_back(std::move(c));
        c = std::move(fresh);
        break;
      }
    old->destroying_ = true;
    static_cast<Object*>(old)->MarkDead();
  } else {
    components_.insert(components_.begin(), std::move(fresh));
  }
  transform_ = t;
}

void GameObject::SetTransform(std::unique_ptr<Transform> transform) {
  if (transform) SwapTransform(std::move(transform));
}

void GameObject::DontDestroyOnLoad() {
  // The flag goes on the root of the tree, not on this object, unless it is the root itself.
  Transform* root = transform_->root();
  root->gameObject().persistent_ = true;
}

}  // namespace ss
