/*
 * Checks the order and number of hook calls that components get as objects are created, switched,
 * destroyed and stepped through frames. Probe components write each hook into a journal shared by
 * the whole test, and the tests compare that list with the order expected. Later tests change the
 * scene from inside a hook, where the engine is already walking its lists, and check that no
 * object is missed, visited twice or started after its destruction. The journal must be set before
 * a probe is made and must outlive the runtime.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "TestRuntime.h"
#include "platform/core/Component.h"
#include "platform/core/Runtime.h"

namespace ss::test {
namespace {

// Points at the event list of the running test. It is global so that components can write to it
// without being given the fixture.
std::vector<std::string>* journal = nullptr;

// Writes every hook it receives, tagged with its label.
class Probe : public Component {
 public:
  // The order is fixed at construction and reported through ExecutionOrder; lower values run
  // earlier within a phase.
  explicit Probe(std::string label, int order = 0) : label_(std::move(label)), order_(order) {}
  int ExecutionOrder() const override { return order_; }

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }
  void OnApplicationPause(bool p) override { Note(p ? "Pause" : "Resume"); }
  void OnApplicationQuit() override { Note("Quit"); }

 private:
  void Note(const std::string& hook) { journal->push_back(label_ + "." + hook); }
  std::string label_;
  int order_;
};

class LifecycleTest : public RuntimeTest {
 protected:
  LifecycleTest() { journal = &events; }
  ~LifecycleTest() override {
    // Tearing down the runtime sends OnDisable and OnDestroy to the probes still alive, and these
    // write to the journal. Left to the base class, it would happen after the event list is gone.
    runtime_.reset();
    journal = nullptr;
  }
  std::vector<std::string> events;
};

TEST_F(LifecycleTest, HooksRunInEngineOrderAcrossFrames) {
  runtime();
  auto go = GameObject::Create("a");
  go->AddComponent<Probe>("a");
  // Awake and OnEnable come inside AddComponent, before any frame has run; Start waits for the
  // first frame.
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  RunFrames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update",
                                              "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, ExecutionOrderDecidesWithinAPhase) {
  runtime();
  GameObject::Create("late")->AddComponent<Probe>("late", 0);
  GameObject::Create("first")->AddComponent<Probe>("first", -500);
  GameObject::Create("mid")->AddComponent<Probe>("mid", -1);
  // Drops the hooks sent on creation, which follow creation order. The objects are made in another
  // order than they should run, so the orders -500, -1 and 0 alone decide.
  events.clear();
  RunFrames(1);
  std::vector<std::string> updates;
  for (auto& e : events)
    if (e.ends_with(".Update")) updates.push_back(e);
  EXPECT_EQ(updates, (std::vector<std::string>{"first.Update", "mid.Update", "late.Update"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesOnlyWhenActivated) {
  runtime();
  auto go = GameObject::Create("a");
  go->SetActive(false);
  // The object is already inactive when the component is added, so even Awake is held back until
  // activation.
  auto probe = go->AddComponent<Probe>("a");
  RunFrames(1);
  EXPECT_TRUE(events.empty());
  go->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  go->SetActive(false);
  EXPECT_EQ(events.back(), "a.OnDisable");
  RunFrames(1);
  EXPECT_EQ(events.back(), "a.OnDisable");  // no Start or Update while inactive
}

TEST_F(LifecycleTest, ParentDeactivationReachesChildren) {
  runtime();
  auto parent = GameObject::Create("p");
  auto child = GameObject::Create("c");
  child->transform().SetParent(&parent->transform());
  child->AddComponent<Probe>("c");
  events.clear();
  parent->SetActive(false);
  // The child only follows its parent: its own flag stays true, which is why activating the parent
  // is enough to enable it again.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(events, (std::vector<std::string>{"c.OnDisable"}));
  parent->SetActive(true);
  EXPECT_EQ(events.back(), "c.OnEnable");
}

TEST_F(LifecycleTest, DisabledComponentSkipsFrameCallsAndStartsWhenEnabled) {
  runtime();
  auto probe = GameObject::Create("a")->AddComponent<Probe>("a");
  probe->SetEnabled(false);
  RunFrames(2);
  // Awake and OnEnable had been sent before the component was disabled. The two frames add
  // nothing, and the missing Start is made up for in the first frame after it is enabled.
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.OnDisable"}));
  probe->SetEnabled(true);
  events.clear();
  RunFrames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrame) {
  runtime();
  auto go = GameObject::Create("a");
  Ref<Probe> probe = go->AddComponent<Probe>("a");
  RunFrames(1);
  Destroy(go);
  EXPECT_TRUE(go);  // still there until the frame ends
  events.clear();
  // The doomed object still gets its Update and LateUpdate in this frame; OnDisable and OnDestroy
  // follow at the end, and then both references test false.
  RunFrames(1);
  EXPECT_FALSE(go);
  EXPECT_FALSE(probe);
  EXPECT_EQ(events,
            (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(LifecycleTest, DelayedDestroyWaitsRealTimeEvenWhenGameTimeIsFrozen) {
  runtime();
  auto go = GameObject::Create("a");
  Time::SetTimeScale(0);
  Destroy(go, 0.5f);
  // At 60 frames a second 0.5 seconds is 30 frames. 29 frames give about 0.483 and 31 about 0.517,
  // so rounding at exactly 30 does not matter. The time scale of 0 would stop a delay counted in
  // game time.
  RunFrames(29, 1.0f / 60);
  EXPECT_TRUE(go);
  RunFrames(2, 1.0f / 60);
  EXPECT_FALSE(go);
}

TEST_F(LifecycleTest, DestroyingAParentTakesTheChildren) {
  runtime();
  auto parent = GameObject::Create("p");
  auto child = GameObject::Create("c");
  child->transform().SetParent(&parent->transform());
  child->AddComponent<Probe>("c");
  Destroy(parent);
  RunFrames(1);
  EXPECT_FALSE(child);
  EXPECT_NE(std::find(events.begin(), events.end(), "c.OnDestroy"), events.end());
  // No child may be left behind as a new root when its parent goes.
  EXPECT_TRUE(runtime().scene().roots().empty());
}

// Takes another tree down from inside its own object's destruction or deactivation.
class TakesAnotherDown : public Component {
 public:
  Ref<GameObject> destroyNow;  // destroyed at once from OnDestroy
  Ref<GameObject> deactivate;  // deactivated from OnDisable

 protected:
  void OnDisable() override {
    // Starts a second walk, over another tree, while the walk that is disabling this object's own
    // tree is still under way.
    if (deactivate) deactivate->SetActive(false);
  }
  void OnDestroy() override {
    // Unlike Destroy, this does not wait for the end of the frame, so the other tree is taken down
    // in the middle of this one's destruction.
    if (destroyNow) destroyNow->scene().DestroyImmediate(*destroyNow);
  }
};

TEST_F(LifecycleTest, WalksStartedFromInsideOtherWalksReachEveryObjectOfBothTrees) {
  runtime();
  // Twice, so the second round runs on the working lists the first one left behind.
  for (int round = 0; round < 2; ++round) {
    events.clear();
    // Builds a root with two children, each with one child of its own. For "p" the probes are
    // "pa", "pax", "pb" and "pbx"; the root has none.
    auto MakeTree = [](const std::string& name) {
      auto root = GameObject::Create(name);
      for (const char* part : {"a", "b"}) {
        auto child = GameObject::Create(name + part);
        child->transform().SetParent(&root->transform());
        child->AddComponent<Probe>(name + part);
        auto grandchild = GameObject::Create(name + part + "x");
        grandchild->transform().SetParent(&child->transform());
        grandchild->AddComponent<Probe>(name + part + "x");
      }
      return root;
    };
    auto first = MakeTree("p");
    auto second = MakeTree("q");
    auto third = MakeTree("r");
    // Sits on the first child, "pa", so other parts of the tree may still have to be visited when
    // the inner walks start.
    auto trigger = first->transform().GetChild(0)->gameObject().AddComponent<TakesAnotherDown>();
    trigger->destroyNow = second;
    trigger->deactivate = third;
    Destroy(first);
    RunFrames(1);
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    ASSERT_TRUE(third);
    // The tree that was only deactivated keeps its objects, and the state reaches its second
    // branch too.
    EXPECT_FALSE(third->transform().GetChild(1)->gameObject().activeInHierarchy());
    for (const std::string tree : {"p", "q", "r"})
      for (const char* part : {"a", "ax", "b", "bx"}) {
        const std::string label = tree + part;
        // Exactly once each: 0 would mean that an inner walk cut a list short, 2 that an object
        // was visited again. The tree "r" is disabled but must not be destroyed.
        EXPECT_EQ(std::count(events.begin(), events.end(), label + ".OnDisable"), 1) << label;
        EXPECT_EQ(std::count(events.begin(), events.end(), label + ".OnDestroy"),
                  tree == "r" ? 0 : 1)
            << label;
      }
    // Clears the third tree away so that the next round starts without it. The events this adds
    // are dropped at the top of the loop.
    Destroy(third);
    RunFrames(1);
  }
}

// In its first Update: makes two objects, then destroys one of them (not started yet) and an
// object that has long started, as a level torn down while the next one is built.
class SwapsInUpdate : public Component {
 public:
  Ref<GameObject> old;

 protected:
  void Update() override {
    // Update runs every frame, but the swap must happen once; a repeat would make further objects
    // and muddle the journal.
    if (done) return;
    done = true;
    GameObject::Create("kept")->AddComponent<Probe>("k");
    auto gone = GameObject::Create("gone");
    gone->AddComponent<Probe>("g");
    // Destroyed in the frame it was made, before its Start was due. It still gets OnDestroy, but
    // must not get Start or Update.
    Destroy(gone);
    Destroy(old);
  }
  bool done = false;
};

TEST_F(LifecycleTest, ObjectDestroyedBeforeItsStartNeverStartsWhileTheOthersDo) {
  runtime();
  auto old = GameObject::Create("old");
  old->AddComponent<Probe>("o");
  // Gives the old object its Start, so that a started and an unstarted object are destroyed
  // together later.
  RunFrames(1);
  auto swapper = GameObject::Create("swapper")->AddComponent<SwapsInUpdate>();
  swapper->old = old;
  events.clear();
  // The first frame does the swap and the removals; the second is where the kept object gets its
  // Start and Update. It must not be lost when its neighbours leave the lists.
  RunFrames(2);
  EXPECT_FALSE(old);
  auto has = [&](const char* e) {
    return std::find(events.begin(), events.end(), e) != events.end();
  };
  EXPECT_TRUE(has("o.OnDestroy"));
  EXPECT_TRUE(has("g.OnDestroy"));
  EXPECT_FALSE(has("g.Start"));
  EXPECT_FALSE(has("g.Update"));
  EXPECT_TRUE(has("k.Start"));
  EXPECT_TRUE(has("k.Update"));
}

class SpawnsInUpdate : public Component {
 protected:
  void Update() override {
    if (!spawned) {
      spawned = true;
      GameObject::Create("spawned")->AddComponent<Probe>("s");
    }
  }
  bool spawned = false;
};

// Components that have something for only some frame phases; each notes what it gets.
class UpdateOnly : public Component {
 public:
  explicit UpdateOnly(std::string label, int order = 0) : label_(std::move(label)), order_(order) {}
  int ExecutionOrder() const override { return order_; }

 protected:
  void Update() override { journal->push_back(label_ + ".Update"); }

 private:
  std::string label_;
  int order_;
};

class LateAndFixed : public Component {
 public:
  explicit LateAndFixed(std::string label) : label_(std::move(label)) {}

 protected:
  void FixedUpdate() override { journal->push_back(label_ + ".FixedUpdate"); }
  void LateUpdate() override { journal->push_back(label_ + ".LateUpdate"); }

 private:
  std::string label_;
};

// Has a Start but nothing for the repeated phases, so it should count as alive without being in
// any phase list.
class NoFramePhase : public Component {
 protected:
  void Start() override { journal->push_back("still.Start"); }
};

TEST_F(LifecycleTest, ComponentsWithNothingForAPhaseLeaveItAndTheOthersKeepTheirOrder) {
  runtime();
  auto a = GameObject::Create("a");
  a->AddComponent<UpdateOnly>("a", 5);
  auto b = GameObject::Create("b");
  auto late = b->AddComponent<LateAndFixed>("b");
  GameObject::Create("still")->AddComponent<NoFramePhase>();
  GameObject::Create("c")->AddComponent<UpdateOnly>("c", -5);
  GameObject::Create("all")->AddComponent<Probe>("all");
  RunFrames(3);  // more than one fixed step has run by now
  Scene& scene = runtime().scene();
  // Phase 0 is the fixed step, 1 the update and 2 the late update, as the components counted in
  // each show.
  EXPECT_EQ(scene.phaseComponentCount(0), 1u);  // b
  EXPECT_EQ(scene.phaseComponentCount(1), 3u);  // c, all, a
  EXPECT_EQ(scene.phaseComponentCount(2), 2u);  // b, all
  // All five components stay alive, including the one that is in no phase list.
  EXPECT_EQ(scene.liveComponentCount(), 5u);

  // Off and on again: it comes back only to the phases it has something for, in its place by
  // execution order and then enable order.
  late->SetEnabled(false);
  late->SetEnabled(true);
  a->SetActive(false);
  a->SetActive(true);
  events.clear();
  RunFrames(1);
  std::vector<std::string> frame;
  // Fixed steps are left out because their number in one frame depends on the time gathered so
  // far, not on the order tested here.
  for (auto& e : events)
    if (!e.ends_with(".FixedUpdate")) frame.push_back(e);
  // Updates go by order: -5, 0, 5. In the late update "b" comes after "all" because it was enabled
  // again later, though it was created first.
  EXPECT_EQ(frame, (std::vector<std::string>{"c.Update", "all.Update", "a.Update", "all.LateUpdate",
                                             "b.LateUpdate"}));
  EXPECT_EQ(scene.phaseComponentCount(1), 3u);
  EXPECT_EQ(scene.phaseComponentCount(2), 2u);
  // The journal was cleared before this frame, so 0 means that Start was not sent a second time.
  EXPECT_EQ(std::count(events.begin(), events.end(), "still.Start"), 0);
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  runtime();
  GameObject::Create("spawner")->AddComponent<SpawnsInUpdate>();
  RunFrames(1);
  // Awake and OnEnable at once; no Update before its Start in the next frame.
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0], "s.Awake");
  EXPECT_EQ(events[1], "s.OnEnable");
  // The spawned object joins while the update phase is running and must not be picked up by that
  // same phase.
  EXPECT_EQ(std::count(events.begin(), events.end(), "s.Update"), 0);
  RunFrames(1);
  EXPECT_NE(std::find(events.begin(), events.end(), "s.Start"), events.end());
}

TEST_F(LifecycleTest, PauseAndQuitReachEnabledComponents) {
  runtime();
  GameObject::Create("a")->AddComponent<Probe>("a");
  RunFrames(1);
  events.clear();
  runtime().SetPaused(true);
  // Only a change of state is sent, so the journal holds one Pause for the two calls.
  runtime().SetPaused(true);  // no repeat
  runtime().SetPaused(false);
  runtime().Shutdown();
  runtime().Shutdown();  // runs once
  // Shutdown sends Quit but no OnDisable or OnDestroy; those would show up here.
  EXPECT_EQ(events, (std::vector<std::string>{"a.Pause", "a.Resume", "a.Quit"}));
}

// Pauses the game from inside its second update, so the pause broadcast runs within the update
// phase.
class PausesInUpdate : public Component {
 protected:
  void Update() override {
    journal->push_back("p.Update");
    // The first update passes quietly so that every component has had its Start before the pause
    // comes.
    if (++updates_ == 2) Runtime::Current()->SetPaused(true);
  }

 private:
  int updates_ = 0;
};

TEST_F(LifecycleTest, PauseBroadcastFromAnUpdateLeavesTheUpdatePhaseWhole) {
  runtime();
  GameObject::Create("p")->AddComponent<PausesInUpdate>();
  GameObject::Create("a")->AddComponent<Probe>("a", 10);
  GameObject::Create("b")->AddComponent<Probe>("b", 20);
  RunFrames(1);
  events.clear();
  RunFrames(1);
  // The broadcast visits "a" and "b" in full and then the update goes on where it stopped, so each
  // still gets one Update. A pause set in mid-frame does not cut off the rest of that frame, as
  // the late updates show.
  EXPECT_EQ(events, (std::vector<std::string>{"p.Update", "a.Pause", "b.Pause", "a.Update",
                                              "b.Update", "a.LateUpdate", "b.LateUpdate"}));
}

// Makes a new object from its own OnDestroy, as a destruction effect does.
class SpawnsOnDestroy : public Component {
 public:
  explicit SpawnsOnDestroy(bool again) : again_(again) {}

 protected:
  void OnDestroy() override {
    auto go = GameObject::Create("effect");
    go->AddComponent<Probe>("effect");
    // With the flag set, every destroyed object leaves a successor that does the same, so the
    // scene would never become empty by itself.
    if (again_) go->AddComponent<SpawnsOnDestroy>(true);
  }

 private:
  bool again_;
};

TEST_F(LifecycleTest, ObjectsMadeWhileTheSceneIsTornDownAreDestroyedToo) {
  runtime();
  GameObject::Create("crate")->AddComponent<SpawnsOnDestroy>(false);
  RunFrames(1);
  events.clear();
  // Destroys the scene with the runtime. The effect is made during this teardown and must get its
  // full life, from Awake to OnDestroy, before the runtime is gone.
  runtime_.reset();
  EXPECT_EQ(events, (std::vector<std::string>{"effect.Awake", "effect.OnEnable", "effect.OnDisable",
                                              "effect.OnDestroy"}));
}

TEST_F(LifecycleTest, TeardownEndsEvenIfEveryOnDestroyMakesAnotherObject) {
  runtime();
  GameObject::Create("chain")->AddComponent<SpawnsOnDestroy>(true);
  RunFrames(1);
  events.clear();
  runtime_.reset();
  EXPECT_FALSE(events.empty());
  // A full life writes four lines, so 64 lines would be 16 objects. Staying below shows that
  // teardown gives up on the chain after a limited number of rounds.
  EXPECT_LT(events.size(), 64u);
}

// Counts how many of its kind are alive, so a test sees objects really freed.
class Counted : public Component {
 public:
  Counted() { ++alive; }
  ~Counted() override { --alive; }
  // Shared by all instances and never reset, so tests must compare it with a count taken earlier
  // and not with zero.
  static inline int alive = 0;
};

TEST_F(LifecycleTest, ManyDestroyedObjectsAreFreedAndTheRestKeepTheirOrder) {
  runtime();
  // These references do not keep the objects alive, so holding all 200 does not stop them from
  // being freed.
  std::vector<Ref<GameObject>> made;
  for (int i = 0; i < 200; ++i) {
    made.push_back(GameObject::Create("o" + std::to_string(i)));
    made.back()->AddComponent<Counted>();
  }
  RunFrames(1);
  // Taken with all 200 alive. The even-numbered half goes first, so the count must drop by 100 and
  // then by 200 in total.
  const int before = Counted::alive;
  // Every other one, then the rest in reverse: the scene's list is compacted on the way.
  for (int i = 0; i < 200; i += 2) Destroy(made[i]);
  RunFrames(1);
  EXPECT_EQ(Counted::alive, before - 100);
  std::vector<std::string> names;
  for (GameObject* go : runtime().scene().AllObjects())
    if (go->name()[0] == 'o') names.push_back(go->name());
  ASSERT_EQ(names.size(), 100u);
  // The odd ones are left, in creation order: index 0 is "o1" and index 99 is "o199". Removing
  // entries must not be done by moving the last one into the gap.
  for (size_t k = 0; k < names.size(); ++k) EXPECT_EQ(names[k], "o" + std::to_string(2 * k + 1));
  // Goes from 199 down to 1, against the order of the list, so removal cannot rely on objects
  // leaving from front to back.
  for (int i = 199; i > 0; i -= 2) Destroy(made[i]);
  RunFrames(1);
  EXPECT_EQ(Counted::alive, before - 200);
  for (const auto& ref : made) EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace ss::test
