// The scene: owns every live object, keeps the frame lists of enabled components in
// execution order, and carries out deferred and delayed destruction.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"

namespace ss {

class Component;
class RoutineScheduler;

class Scene {
 public:
  explicit Scene(RoutineScheduler& routines);
  ~Scene();

  GameObject& CreateObject(const std::string& name);
  // Objects made while a builder holds a suspension take no hooks until Resume.
  void Suspend(GameObject& root);
  void Resume(GameObject& root);

  // Destroys at the end of this frame, or once `delay` seconds of unscaled time have passed,
  // so that a hide animation can finish on screen.
  void Destroy(GameObject& object, float delay = 0);
  void Destroy(Component& component, float delay = 0);
  // Runs the destruction callbacks now; memory is released at the end of the frame.
  void DestroyImmediate(GameObject& object);

  const std::vector<Transform*>& roots() const { return roots_; }
  std::vector<GameObject*> AllObjects() const;

  template <class T>
  Ref<T> FindObjectOfType(bool includeInactive = false) const {
    for (Transform* root : roots_)
      if (auto r = root->gameObject().GetComponentInChildren<T>(includeInactive)) return r;
    return {};
  }
  template <class T>
  std::vector<Ref<T>> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<Ref<T>> out;
    for (Transform* root : roots_)
      for (auto& r : root->gameObject().GetComponentsInChildren<T>(includeInactive))
        out.push_back(r);
    return out;
  }
  Ref<GameObject> Find(const std::string& name) const;

  // Frame phases, called by the Runtime in this order.
  void RunStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void ProcessDestroys(double realTime, bool endOfFrame = true);
  void BroadcastPause(bool paused);
  void BroadcastQuit();
  // Destroys every object that is not marked to survive scene loads.
  void UnloadNonPersistent();
  void DestroyAll();
  // True while a scene load or the end of the Runtime takes objects down, so that destruction
  // callbacks can tell a torn-down scene from an object destroyed in play.
  bool unloading() const { return unloading_; }

  size_t liveComponentCount() const;
  // How many components the given frame phase (0 fixed, 1 update, 2 late) still calls.
  size_t phaseComponentCount(int phase) const { return phaseLive_[phase].size(); }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;
  struct PendingDestroy {
    Ref<Object> target;
    double due;
    bool isObject;
  };
  void Enable(Component& c);
  void Disable(Component& c);
  // The order of the frame lists: by ExecutionOrder, then enable order.
  static bool RunsBefore(const Component* a, const Component* b);
  static void EraseFrom(std::vector<Component*>& list, Component& c);
  // A live component leaves a phase's list for now, and takes its place in it again.
  void PausePhase(Component& c, int phase);
  void ResumePhase(Component& c, int phase);
  void AddRoot(Transform& t, int index = -1);
  void RemoveRoot(Transform& t);
  void DestroyObjectNow(GameObject& object);
  void DestroyComponentNow(Component& c);
  void ReleaseTree(GameObject& object);
  template <class F>
  void ForEachLive(F&& f);
  template <class F>
  void ForEachIn(const std::vector<Component*>& list, F&& f);
  // Runs one frame phase over the components that may have something for it.
  template <class Call>
  void RunPhase(int phase, Call call);
  std::unique_ptr<GameObject> TakeOwnership(GameObject& object);
  void CompactObjects();

  // Spare working lists for the destruction and activation walks, which may nest (a callback
  // destroys or deactivates more): each walk takes one and gives it back emptied, so the walks
  // keep their storage from one to the next instead of allocating every time.
  template <class T>
  struct SpareLists {
    std::vector<std::vector<T>> spare;
    std::vector<T> Take() {
      if (spare.empty()) return {};
      std::vector<T> list = std::move(spare.back());
      spare.pop_back();
      return list;
    }
    void Give(std::vector<T>&& list) {
      list.clear();
      spare.push_back(std::move(list));
    }
  };

  RoutineScheduler& routines_;
  // In creation order. A destroyed object leaves an empty slot, so taking it out costs no
  // search; the list is compacted once half of it is empty.
  std::vector<std::unique_ptr<GameObject>> objects_;
  size_t emptySlots_ = 0;
  std::vector<Transform*> roots_;
  std::vector<Component*> live_;  // enabled behaviours, by (ExecutionOrder, enable order)
  // The same, per frame phase (fixed, update, late), without the components found to have
  // nothing for it: what stands still in a level costs no call per frame.
  std::vector<Component*> phaseLive_[3];
  std::vector<Component*> pendingStart_;
  // Reused per-phase copies of live_; phases can nest (a pause broadcast from an update), so
  // each depth has its own. A deque keeps the outer copies in place while an inner one is added.
  std::deque<std::vector<Component*>> phaseSnapshots_;
  size_t phaseDepth_ = 0;
  // Per depth: the list being walked and where in its copy the walk is.
  struct PhaseWalk {
    const std::vector<Component*>* list = nullptr;
    size_t at = 0;
  };
  std::vector<PhaseWalk> phaseWalks_;
  std::vector<PendingDestroy> pendingDestroys_;
  std::vector<std::unique_ptr<GameObject>> graveyard_;
  std::vector<std::unique_ptr<Component>> componentGraveyard_;
  SpareLists<PendingDestroy> spareDue_;
  SpareLists<GameObject*> spareTrees_;
  SpareLists<Transform*> spareStacks_;
  SpareLists<Ref<GameObject>> spareChildren_;
  SpareLists<Component*> spareStarts_;
  uint64_t enableSeq_ = 0;
  double currentRealTime_ = 0;
  bool unloading_ = false;
};

}  // namespace ss
