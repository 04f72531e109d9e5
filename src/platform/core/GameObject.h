// A scene object: a name, an active flag, a layer, a transform and its components.
// Objects are owned by their Scene; code holds Ref<GameObject>.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/base/Pool.h"
#include "platform/core/Object.h"

namespace ss {

class Component;
class Transform;
class Scene;

class GameObject : public Object {
 public:
  // The components, the transform first; the list's storage comes from the pools, as objects
  // are made and destroyed all through play.
  using ComponentList =
      std::vector<std::unique_ptr<Component>, pool::Allocator<std::unique_ptr<Component>>>;

  // Creates an object in the current Runtime's scene, with a plain transform.
  static Ref<GameObject> Create(const std::string& name = "GameObject");
  // Finds the first active object with that name in the scene (roots first, depth-first).
  static Ref<GameObject> Find(const std::string& name);
  // The persistent object "Game" that the game manager and the game's services live on: the
  // scene's object of that name, else one made for it. Kept across scene loads; a destroyed
  // host is looked for (or made) again on the next call.
  static Ref<GameObject> Host();

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  int layer() const { return layer_; }
  void SetLayer(int layer);  // defined in Transform.h

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool active);

  // Adds a component; it wakes at once when the object is active.
  template <class T, class... Args>
  Ref<T> AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return Ref<T>(raw);
  }
  Component* AddComponentOwned(std::unique_ptr<Component> component);

  // Swaps the transform for one of another kind (a rectangle transform for interface
  // objects), keeping parent, children and sibling place.
  template <class T>
  Ref<T> ReplaceTransform() {
    auto t = std::make_unique<T>();
    T* raw = t.get();
    SwapTransform(std::move(t));
    return Ref<T>(raw);
  }

  // The same for a transform made by type name (prefabs build rectangle transforms so).
  void SetTransform(std::unique_ptr<Transform> transform);

  template <class T>
  Ref<T> GetComponent() const;
  template <class T>
  std::vector<Ref<T>> GetComponents() const;
  // Calls `f(T&)` for each of them in the same order, without building a list (for code that
  // runs every frame). `f` must not add or remove components.
  template <class T, class F>
  void ForEachComponent(F&& f) const;
  template <class T>
  Ref<T> GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<Ref<T>> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  Ref<T> GetComponentInParent() const;

  const ComponentList& components() const { return components_; }

  // Survives scene loads.
  void DontDestroyOnLoad();
  bool persistent() const { return persistent_; }
  bool destroying() const { return destroying_; }

  ~GameObject() override;

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  GameObject(Scene& scene, std::string name);
  void Attach(std::unique_ptr<Component> component);
  void SwapTransform(std::unique_ptr<Transform> transform);
  // Runs Awake/OnEnable (activating) or OnDisable (deactivating) down the subtree.
  void PropagateActive(bool nowActive);
  bool ActiveInHierarchyIgnoringSuspend() const;

  Scene* scene_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool persistent_ = false;
  bool destroying_ = false;
  size_t sceneSlot_ = 0;  // where the scene keeps this object
  // While a template copy is being built its objects take no hooks.
  bool suspended_ = false;
  Transform* transform_ = nullptr;
  ComponentList components_;
};

}  // namespace ss

// Transform.h completes the component templates below it.
#include "platform/core/Transform.h"
