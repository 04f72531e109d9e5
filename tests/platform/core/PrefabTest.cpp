/*
 * Checks how JSON object records become live object trees, and how live trees are copied. Most
 * tests register text under a path, load it as a prefab, instantiate it and then inspect the copy
 * by tree path. PrefabLink and PrefabCounter are the probe components: their fields are filled
 * from the records, and PrefabLink also notes what it could see while waking. Wake-ups go through
 * the global awakeLog into a vector owned by the running fixture, so that pointer must be set
 * before objects wake and cleared after the runtime is gone. CloneTest builds its tree by calls
 * instead of text, and SceneAssetTest loads whole lists of roots.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/core/TypeRegistry.h"

namespace ss::test {
namespace {

// Points at the running fixture's awakes vector and is null between tests. Components are not
// handed the fixture, so Awake reaches the log through this global and checks it for null first.
std::vector<std::string>* awakeLog = nullptr;

// Holds references of every kind and notes in Awake what was already set.
class PrefabLink : public Component {
 public:
  // The four reference shapes a record can fill: an object, a component of this same type, a
  // transform, and a list that may mix paths with nulls.
  Ref<GameObject> target;
  Ref<PrefabLink> peer;
  Ref<Transform> place;
  std::vector<Ref<GameObject>> many;
  int value = 0;
  std::string label = "none";

  // What Awake saw. These are not passed to Fields, so a record cannot set them. A -1 in
  // awakeRoots means Awake has not run; in awakePeerValue it can also mean that the peer was
  // empty.
  bool awakeSawTarget = false;
  bool awakeSawPeer = false;
  int awakePeerValue = -1;
  int awakeRoots = -1;

  // The names passed to the visitor are the keys used in the records below, and ToPrefabRecord
  // writes the same ones. Renaming a key here breaks the JSON texts in the tests.
  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("target", target);
    v("peer", peer);
    v("place", place);
    v("many", many);
    v("value", value);
    v("label", label);
  }

 protected:
  void Awake() override {
    awakeSawTarget = static_cast<bool>(target);
    awakeSawPeer = static_cast<bool>(peer);
    // Reads through the reference, not just its presence: a peer that exists but has not had its
    // fields set would give the default 0 instead of the record's value.
    awakePeerValue = peer ? peer->value : -1;
    // Counts the scene's roots at the moment of waking, so a test can tell whether sibling roots
    // already existed.
    awakeRoots = static_cast<int>(gameObject().scene().roots().size());
    // An entry is the object's name and the value it woke with, such as "Root:1". A value set too
    // late would show up here as 0.
    if (awakeLog) awakeLog->push_back(gameObject().name() + ":" + std::to_string(value));
  }
};
// Registers the type, which lets a record's "type" name it and lets copies include it.
SS_COMPONENT(PrefabLink);

// A second component type, for records that merge, override or mismatch. It is not final, so the
// two final types below can share it as a base.
class PrefabCounter : public Component {
 public:
  int count = 0;
  int type = 0;  // shares its name with the record's own "type"
  template <class V>
  void Fields(V& v) {
    Component::Fields(v);
    v("count", count);
    // Records have to spell this key "type_", because "type" already names the component's class.
    v("type", type);
  }
};
SS_COMPONENT(PrefabCounter);

// Final types are looked up by their exact type; the base above them by a cast.
class PrefabFinalCounter final : public PrefabCounter {};
SS_COMPONENT(PrefabFinalCounter);
class PrefabOtherFinal final : public PrefabCounter {};
SS_COMPONENT(PrefabOtherFinal);

// Not registered: copies leave it out.
class PrefabScratch : public Component {};

// Fixture for the text-based tests: it collects wake-ups and offers short ways to register a
// prefab and to reach into a copy.
class PrefabTest : public RuntimeTest {
 protected:
  PrefabTest() { awakeLog = &awakes; }
  ~PrefabTest() override {
    // The order matters. awakes is a member of this class and is destroyed before the base's
    // runtime_ would be, so the runtime is torn down here while the log is still alive, and the
    // pointer is cleared after that.
    runtime_.reset();
    awakeLog = nullptr;
  }
  // Registers the text and loads it in one step. The result is null when loading fails, so callers
  // that expect success assert on it. Adding text under a path already in use replaces what was
  // there.
  std::shared_ptr<const Prefab> Add(const std::string& path, const std::string& text) {
    runtime();
    Resources::AddText(path, text);
    return Resources::LoadPrefab(path);
  }
  // Dereferences without a check, so the object must carry a PrefabLink. The reference is good for
  // as long as that component lives.
  static PrefabLink& Link(const Ref<GameObject>& go) { return *go->GetComponent<PrefabLink>(); }
  // The path starts below the root and leaves out the root's own name, as in "Panel/Start". It
  // must exist: the expectation prints the path, and the next step dereferences the result. A
  // fatal ASSERT cannot be used in a function that returns a value.
  static GameObject& At(const Ref<GameObject>& root, const std::string& path) {
    Transform* t = root->transform().Find(path);
    EXPECT_NE(t, nullptr) << path;
    return t->gameObject();
  }
  // Entries in the order the components woke. Tests compare the whole list, so an extra or missing
  // wake-up fails them too.
  std::vector<std::string> awakes;
};

// Shows the path forms: "@" is the prefab's root, "@Panel/Start" an object below it, and
// ":PrefabLink" picks a component on that object. The root refers to an object further down the
// tree and that object refers back, so neither order of filling fields one object at a time could
// resolve both.
const char* kPanel = R"({
  "name": "Root",
  "components": [{"type": "PrefabLink", "value": 1, "target": "@Panel/Start",
                  "peer": "@Panel/Start:PrefabLink", "place": "@Panel",
                  "many": ["@", "@Panel", null, "@Panel/Start:PrefabLink"]}],
  "children": [
    {"name": "Panel", "children": [
      {"name": "Start", "components": [{"type": "PrefabLink", "value": 2, "peer": "@:PrefabLink"}]}
    ]}
  ]
})";

// Two copies are made so that a reference into the template or into the other copy would be
// caught.
TEST_F(PrefabTest, ReferencesPointIntoEachCopy) {
  auto prefab = Add("Test/Panel", kPanel);
  ASSERT_TRUE(prefab);
  auto a = Instantiate(*prefab);
  auto b = Instantiate(*prefab);
  ASSERT_TRUE(a && b);
  for (auto& copy : {a, b}) {
    PrefabLink& root = Link(copy);
    GameObject& start = At(copy, "Panel/Start");
    EXPECT_EQ(root.target.get(), &start);
    EXPECT_EQ(root.peer.get(), start.GetComponent<PrefabLink>().get());
    EXPECT_EQ(root.place.get(), &At(copy, "Panel").transform());
    // The null in the record keeps its slot, so the list has four entries and the third is empty.
    ASSERT_EQ(root.many.size(), 4u);
    EXPECT_EQ(root.many[0].get(), copy.get());
    EXPECT_EQ(root.many[1].get(), &At(copy, "Panel"));
    EXPECT_FALSE(root.many[2]);
    // A component path given to an object reference names the component's object.
    EXPECT_EQ(root.many[3].get(), &start);
    // Start's "@:PrefabLink" leads to the root's link and not to its own: paths start at the
    // prefab's root, whichever object holds them.
    EXPECT_EQ(Link(Ref<GameObject>(start)).peer.get(), &root);
  }
  EXPECT_NE(Link(a).target.get(), Link(b).target.get());
  EXPECT_EQ(a->name(), "Root");
}

TEST_F(PrefabTest, AwakeRunsInTreeOrderWithReferencesAndFieldsAlreadySet) {
  auto prefab = Add("Test/Panel", kPanel);
  auto copy = Instantiate(*prefab);
  // Parent before child. Panel carries no PrefabLink and so leaves no entry.
  EXPECT_EQ(awakes, (std::vector<std::string>{"Root:1", "Start:2"}));
  PrefabLink& root = Link(copy);
  EXPECT_TRUE(root.awakeSawTarget);
  EXPECT_TRUE(root.awakeSawPeer);
  // The peer lies later in the tree, yet its fields were set before the root woke.
  EXPECT_EQ(root.awakePeerValue, 2);
}

// The three children cover a turned object, an inactive object and a disabled component on an
// active object.
TEST_F(PrefabTest, ObjectRecordSetsPlacementFlagsAndInactiveChildrenStayAsleep) {
  auto prefab = Add("Test/Placed", R"({
    "name": "P", "layer": 5, "tag": "Player",
    "transform": {"position": {"x": 1, "y": 2, "z": 3}, "scale": {"x": 2, "y": 2, "z": 2}},
    "children": [
      {"name": "Turned", "transform": {"euler": {"y": 90}}},
      {"name": "Off", "active": false, "components": [{"type": "PrefabLink", "value": 4}]},
      {"name": "Quiet", "components": [{"type": "PrefabLink", "enabled": false}]}
    ]})");
  auto copy = Instantiate(*prefab);
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->layer(), 5);
  EXPECT_EQ(copy->tag(), "Player");
  EXPECT_EQ(copy->transform().localPosition(), Vector3(1, 2, 3));
  EXPECT_EQ(copy->transform().localScale(), Vector3(2, 2, 2));
  // A 90 degree turn about y carries forward from +z to +x. The comparison is approximate because
  // the sine and cosine are rounded.
  Vector3 forward = At(copy, "Turned").transform().forward();
  EXPECT_NEAR(forward.x, 1, 1e-5);
  EXPECT_NEAR(forward.z, 0, 1e-5);
  GameObject& off = At(copy, "Off");
  EXPECT_FALSE(off.activeSelf());
  // The component on the inactive object already has its fields, though it has not woken yet.
  EXPECT_EQ(off.GetComponent<PrefabLink>()->value, 4);
  EXPECT_FALSE(At(copy, "Quiet").GetComponent<PrefabLink>()->enabled());
  // Disabling a component does not hold back its Awake, but an inactive object does. Quiet's
  // record gives no value, hence the default 0.
  EXPECT_EQ(awakes, (std::vector<std::string>{"Quiet:0"}));
  // Activation runs the postponed Awake within the call itself: no frame is run before the log is
  // checked.
  off.SetActive(true);
  EXPECT_EQ(awakes.back(), "Off:4");
}

// The presence of "rect" picks the transform type, even when it is empty as in Inner. Plain shows
// that a child does not take the type over from its parent.
TEST_F(PrefabTest, RectRecordMakesARectTransform) {
  auto prefab = Add("Test/Rect", R"({"name": "Box",
    "rect": {"sizeDelta": {"x": 200, "y": 50}},
    "children": [{"name": "Inner", "rect": {}}, {"name": "Plain"}]})");
  auto copy = Instantiate(*prefab);
  ASSERT_TRUE(copy);
  EXPECT_EQ(TypeRegistry::NameOf(copy->transform()), "RectTransform");
  EXPECT_EQ(TypeRegistry::NameOf(At(copy, "Inner").transform()), "RectTransform");
  EXPECT_EQ(TypeRegistry::NameOf(At(copy, "Plain").transform()), "Transform");
  EXPECT_EQ(At(copy, "Inner").transform().parent(), &copy->transform());
  // Writing the tree back keeps the distinction: a RectTransform goes under "rect" and a plain one
  // under "transform".
  auto record = ToPrefabRecord(*copy);
  EXPECT_EQ(record["rect"]["sizeDelta"]["x"], 200);
  EXPECT_TRUE(record["children"][1].contains("transform"));
  // Takes the other route, copying the live object instead of the template, and must end with the
  // same rect record.
  auto clone = Instantiate(copy);
  EXPECT_EQ(TypeRegistry::NameOf(clone->transform()), "RectTransform");
  EXPECT_EQ(ToPrefabRecord(*clone)["rect"], record["rect"]);
}

TEST_F(PrefabTest, ReferencesThatNameNothingAreLoggedAndLeftEmpty) {
  runtime();
  struct Case {
    const char* field;
    const char* value;
  };
  // In order: a path to no object, a string without "@", a number, a component type that is not on
  // the object, a component that exists but is of the wrong type, a deeper path that breaks off,
  // and an id that belongs to no object.
  const Case cases[] = {
      {"target", "\"@Nope\""},       {"target", "\"Panel\""},         {"target", "5"},
      {"peer", "\"@Panel:Nope\""},   {"peer", "\"@:PrefabCounter\""}, {"target", "\"@Panel/Gone\""},
      {"place", "{\"$id\": 99999}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.value);
    // A fresh capture for each case, so a warning from an earlier case cannot satisfy a later one.
    LogCapture log;
    // The root gets a PrefabCounter so that "@:PrefabCounter" does find a component, just not one
    // that a PrefabLink reference can hold.
    std::string text = std::string(R"({"name":"R","components":[{"type":"PrefabCounter"},)") +
                       R"({"type":"PrefabLink","value":3,")" + c.field + "\":" + c.value +
                       R"(}],"children":[{"name":"Panel"}]})";
    // The same path is used for each case, so this text replaces the one from the case before.
    Resources::AddText("Test/Bad", text);
    auto prefab = Resources::LoadPrefab("Test/Bad");
    ASSERT_TRUE(prefab);
    auto copy = Instantiate(*prefab);
    ASSERT_TRUE(copy);
    PrefabLink& link = Link(copy);
    EXPECT_FALSE(link.target);
    EXPECT_FALSE(link.peer);
    EXPECT_FALSE(link.place);
    // One bad field does not cost the component its others.
    EXPECT_EQ(link.value, 3);
    // The id form is checked just for staying empty; a warning is required of the other forms.
    if (std::string(c.value).find("$id") == std::string::npos) {
      EXPECT_TRUE(log.Contains(c.field, LogLevel::Warning));
    }
  }
}

TEST_F(PrefabTest, UnknownComponentTypeIsLoggedAndTheRestLoads) {
  // The first record names an unknown type and the last names none. The good one between them must
  // still load, as must the child.
  auto prefab = Add("Test/Unknown", R"({"name": "U", "components": [
      {"type": "NoSuchThing", "speed": 3}, {"type": "PrefabLink", "value": 8},
      {"speed": 1}],
    "children": [{"name": "Kid", "components": [{"type": "PrefabCounter", "count": 2}]}]})");
  auto copy = Instantiate(*prefab);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(log_.Contains("NoSuchThing", LogLevel::Error));
  EXPECT_TRUE(log_.Contains("needs a \"type\"", LogLevel::Error));
  EXPECT_EQ(Link(copy).value, 8);
  EXPECT_EQ(copy->components().size(), 2u);  // the transform and the link
  EXPECT_EQ(At(copy, "Kid").GetComponent<PrefabCounter>()->count, 2);
}

TEST_F(PrefabTest, FieldNamedTypeIsWrittenTypeUnderscore) {
  auto prefab = Add("Test/Typed", R"({"components": [{"type": "PrefabCounter", "type_": 4}]})");
  auto copy = Instantiate(*prefab);
  EXPECT_EQ(copy->GetComponent<PrefabCounter>()->type, 4);
  // An empty log shows that "type_" was taken as a known field and not reported as a stray key.
  EXPECT_TRUE(log_.lines().empty());
  auto record = ToPrefabRecord(*copy);
  EXPECT_EQ(record["components"][0]["type"], "PrefabCounter");
  EXPECT_EQ(record["components"][0]["type_"], 4);
  // Copying a live object must carry the field across as well, although its name clashes with the
  // record's own key.
  EXPECT_EQ(Instantiate(copy)->GetComponent<PrefabCounter>()->type, 4);
}

// A small button: the link points at its own label, which counts.
const char* kButton = R"({"name": "Button",
  "components": [{"type": "PrefabLink", "value": 1, "label": "base", "target": "@Label"}],
  "children": [{"name": "Label", "components": [{"type": "PrefabCounter", "count": 1}]}]})";

TEST_F(PrefabTest, NestedPrefabTakesOverridesMergesAndExtraChildren) {
  // Registered first so that the menu's "prefab" paths have something to resolve to.
  Add("Test/UI/Button", kButton);
  auto menu = Add("Test/Menu", R"({"name": "Menu", "children": [
    {"prefab": "Test/UI/Button", "name": "Play", "transform": {"position": {"x": 5}},
     "components": [{"type": "PrefabLink", "value": 7, "peer": "@Other:PrefabLink"},
                    {"type": "PrefabLink", "value": 70},
                    {"type": "PrefabCounter", "count": 9}],
     "children": [{"name": "Extra"}],
     "overrides": {"Label:PrefabCounter": {"count": 5}, "Label": {"tag": "Caption"},
                   "Nowhere:PrefabCounter": {"count": 1}}},
    {"prefab": "Test/UI/Button"},
    {"name": "Other", "components": [{"type": "PrefabLink", "value": 3}]}
  ]})");
  ASSERT_TRUE(menu);
  auto copy = Instantiate(*menu);
  ASSERT_TRUE(copy);
  GameObject& play = At(copy, "Play");
  auto links = play.GetComponents<PrefabLink>();
  // Three component records were given. The first merges into the link the button already has, the
  // second adds another link, and the counter is new on this object, so there are two links in
  // all.
  ASSERT_EQ(links.size(), 2u);
  // Merged into the nested root's link: the nested values it did not set stay.
  EXPECT_EQ(links[0]->value, 7);
  EXPECT_EQ(links[0]->label, "base");
  // The nested reference is relative to the nested root, the override's to the outer one.
  EXPECT_EQ(links[0]->target.get(), &At(copy, "Play/Label"));
  EXPECT_EQ(links[0]->peer.get(), At(copy, "Other").GetComponent<PrefabLink>().get());
  // A second record of the same type adds a component.
  EXPECT_EQ(links[1]->value, 70);
  EXPECT_EQ(play.GetComponent<PrefabCounter>()->count, 9);
  // The record gives x alone; y and z stay at 0.
  EXPECT_EQ(play.transform().localPosition(), Vector3(5, 0, 0));
  GameObject& label = At(copy, "Play/Label");
  // The button's own record says 1 and the override, applied on top, says 5.
  EXPECT_EQ(label.GetComponent<PrefabCounter>()->count, 5);
  EXPECT_EQ(label.tag(), "Caption");
  // The nested prefab's own children come first and the extra ones from the outer record follow.
  ASSERT_EQ(play.transform().childCount(), 2);
  EXPECT_EQ(play.transform().GetChild(1)->gameObject().name(), "Extra");
  EXPECT_TRUE(log_.Contains("Nowhere", LogLevel::Warning));

  // The plain nested copy keeps the template's name and values.
  GameObject& plain = copy->transform().GetChild(1)->gameObject();
  EXPECT_EQ(plain.name(), "Button");
  EXPECT_EQ(plain.GetComponent<PrefabLink>()->value, 1);
  EXPECT_EQ(plain.GetComponent<PrefabLink>()->target.get(),
            &plain.transform().Find("Label")->gameObject());
  // Still 1: the override given to Play did not leak into the shared button template.
  EXPECT_EQ(plain.transform().Find("Label")->gameObject().GetComponent<PrefabCounter>()->count, 1);
}

TEST_F(PrefabTest, MissingNestedPrefabIsLoggedAndTheObjectComesFromItsOwnRecord) {
  auto prefab = Add("Test/Holes", R"({"name": "H", "children": [
    {"prefab": "Test/UI/Gone", "name": "Hole", "components": [{"type": "PrefabLink", "value": 2}]},
    {"name": "Fine"}]})");
  auto copy = Instantiate(*prefab);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(log_.Contains("Test/UI/Gone", LogLevel::Error));
  EXPECT_EQ(At(copy, "Hole").GetComponent<PrefabLink>()->value, 2);
  // The sibling after the failed one is still built.
  EXPECT_TRUE(copy->transform().Find("Fine"));
}

TEST_F(PrefabTest, NestingCycleIsBrokenAndLogged) {
  Add("Test/Cycle/A", R"({"name": "A", "children": [{"prefab": "Test/Cycle/B"}]})");
  // The path back to A is written with a leading slash and an extension, so the cycle is found
  // only if both spellings are taken as the same prefab.
  Add("Test/Cycle/B", R"({"name": "B", "children": [{"prefab": "/Test/Cycle/A.json"}]})");
  auto a = Resources::LoadPrefab("Test/Cycle/A");
  auto copy = Instantiate(*a);
  ASSERT_TRUE(copy);
  EXPECT_TRUE(log_.Contains("cycle", LogLevel::Error));
  Transform* b = copy->transform().Find("B");
  ASSERT_NE(b, nullptr);
  // A holds B, and B holds one object where A would have nested again. That object is left without
  // children, which ends the expansion.
  EXPECT_EQ(b->childCount(), 1);
  EXPECT_EQ(b->GetChild(0)->childCount(), 0);
}

TEST_F(PrefabTest, ParentAndWorldPositionStays) {
  auto prefab = Add("Test/Dot", R"({"name": "Dot", "transform": {"position": {"x": 1}}})");
  auto holder = GameObject::Create("Holder");
  holder->transform().SetPosition({10, 0, 0});
  // Without the flag the prefab's position is local to the parent: 10 + 1 = 11. With it, the
  // prefab's position is kept as a world position, so x stays 1 even under a holder at 10.
  auto local = Instantiate(*prefab, &holder->transform());
  auto world = Instantiate(*prefab, &holder->transform(), true);
  EXPECT_EQ(local->transform().parent(), &holder->transform());
  EXPECT_EQ(local->transform().position(), Vector3(11, 0, 0));
  EXPECT_EQ(world->transform().position(), Vector3(1, 0, 0));
}

TEST_F(PrefabTest, MalformedPrefabIsNull) {
  runtime();
  // Three ways to fail: text that breaks off, valid JSON that is a list and not an object, and a
  // path with no text at all. Each gives null and an error naming the path.
  Resources::AddText("Test/Broken", "{\"name\": ");
  Resources::AddText("Test/List", "[1, 2]");
  EXPECT_FALSE(Resources::LoadPrefab("Test/Broken"));
  EXPECT_FALSE(Resources::LoadPrefab("Test/List"));
  EXPECT_FALSE(Resources::LoadPrefab("Test/NotThere"));
  EXPECT_TRUE(log_.Contains("Test/Broken", LogLevel::Error));
  EXPECT_TRUE(log_.Contains("Test/List", LogLevel::Error));
  EXPECT_TRUE(log_.Contains("Test/NotThere", LogLevel::Error));
}

// A template is expanded once and its expansion serves the copies after it, until the texts
// it was made from change.
TEST_F(PrefabTest, CopiesAfterANestedPrefabChangesUseTheNewText) {
  Add("Test/Cache/Inner",
      R"({"name": "Inner", "components": [{"type": "PrefabLink", "value": 1}]})");
  auto outer = Add("Test/Cache/Outer", R"({"name": "Outer", "children": [
    {"prefab": "Test/Cache/Inner", "overrides": {"": {"tag": "Kept"}}}]})");
  ASSERT_TRUE(outer);
  auto before = Instantiate(*outer);
  ASSERT_TRUE(before);
  EXPECT_EQ(At(before, "Inner").GetComponent<PrefabLink>()->value, 1);

  // Replaces the nested text while outer is still held. The outer prefab is not loaded again, so
  // the next copy has to notice by itself that something it was expanded from has changed.
  Resources::AddText("Test/Cache/Inner",
                     R"({"name": "Inner", "components": [{"type": "PrefabLink", "value": 2}],
                         "children": [{"name": "New"}]})");
  auto after = Instantiate(*outer);
  ASSERT_TRUE(after);
  EXPECT_EQ(At(after, "Inner").GetComponent<PrefabLink>()->value, 2);
  EXPECT_TRUE(after->transform().Find("Inner/New"));
  // The copy made before keeps what it was built with.
  EXPECT_EQ(At(before, "Inner").GetComponent<PrefabLink>()->value, 1);
  EXPECT_FALSE(before->transform().Find("Inner/New"));
}

TEST_F(PrefabTest, LaterCopiesAreBuiltFromTheTemplateNotFromEarlierCopies) {
  auto prefab = Add("Test/Panel", kPanel);
  auto first = Instantiate(*prefab);
  ASSERT_TRUE(first);
  // These changes would show in the second copy if it were taken from the first: a value of 41, or
  // no object found at "Panel/Start".
  Link(first).value = 41;
  At(first, "Panel/Start").SetName("Renamed");
  Destroy(first);
  // Runs a frame so that the first copy is gone before the second is made.
  RunFrames(1);
  auto second = Instantiate(*prefab);
  ASSERT_TRUE(second);
  EXPECT_EQ(Link(second).value, 1);
  GameObject& start = At(second, "Panel/Start");
  EXPECT_EQ(Link(second).target.get(), &start);
  EXPECT_EQ(Link(Ref<GameObject>(start)).peer.get(), &Link(second));
}

// A template's field values are read once and then given to every copy: each copy gets them
// as its records set them, in the order the records apply, with references into itself, and
// owns what it got.
TEST_F(PrefabTest, EveryCopyGetsTheRecordsValuesInTheirOrderAndOwnsThem) {
  // Three layers set the same fields: the inner prefab's record, then the outer component record,
  // then the overrides.
  Add("Test/Order/Inner", R"({"name": "Inner", "components": [
      {"type": "PrefabLink", "value": 1, "label": "inner", "many": ["@", "@Part"],
       "target": "@Part"}],
      "children": [{"name": "Part", "components": [{"type": "PrefabCounter", "count": 3}]}]})");
  auto outer = Add("Test/Order/Outer", R"({"name": "Outer", "children": [
      {"prefab": "Test/Order/Inner",
       "components": [{"type": "PrefabLink", "label": "outer", "peer": "@Inner/Extra:PrefabLink",
                       "many": ["@Inner"]}],
       "children": [{"name": "Extra", "components": [{"type": "PrefabLink", "value": 7}]}],
       "overrides": {"Part:PrefabCounter": {"count": 5, "type_": 2},
                     ":PrefabLink": {"value": 4}}}]})");
  ASSERT_TRUE(outer);
  std::vector<Ref<GameObject>> copies;
  // Several copies, because the first one may read the values while later ones are given values
  // already read. All must come out alike.
  for (int i = 0; i < 3; ++i) copies.push_back(Instantiate(*outer));
  for (auto& copy : copies) {
    ASSERT_TRUE(copy);
    GameObject& inner = At(copy, "Inner");
    const auto& link = *inner.GetComponent<PrefabLink>();
    // The inner record sets 1, the outer one leaves value out, and the override sets 4. The label
    // takes the other route: "inner" becomes "outer" and no override touches it.
    EXPECT_EQ(link.value, 4);
    EXPECT_EQ(link.label, "outer");
    // The outer record's list replaces the inner one; its path starts at the outer root.
    ASSERT_EQ(link.many.size(), 1u);
    EXPECT_EQ(link.many[0].get(), &inner);
    // The inner record's path starts at the inner root.
    EXPECT_EQ(link.target.get(), &At(copy, "Inner/Part"));
    // Extra is added by the outer record itself, so this reference leads to an object the inner
    // prefab knows nothing of.
    ASSERT_TRUE(link.peer);
    EXPECT_EQ(link.peer->value, 7);
    EXPECT_EQ(&link.peer->gameObject(), &At(copy, "Inner/Extra"));
    const auto& counter = *At(copy, "Inner/Part").GetComponent<PrefabCounter>();
    EXPECT_EQ(counter.count, 5);
    EXPECT_EQ(counter.type, 2);
  }
  // Changes a string and a list in one copy. If copies shared storage with each other or with the
  // template, the later copy or the second one would show it.
  auto& first = *At(copies[0], "Inner").GetComponent<PrefabLink>();
  first.label += " changed";
  first.many.clear();
  auto later = Instantiate(*outer);
  ASSERT_TRUE(later);
  const auto& fresh = *At(later, "Inner").GetComponent<PrefabLink>();
  EXPECT_EQ(fresh.label, "outer");
  EXPECT_EQ(fresh.many.size(), 1u);
  EXPECT_EQ(At(copies[1], "Inner").GetComponent<PrefabLink>()->label, "outer");
}

// Placements apply in their order too: a later "rotation" replaces an earlier "euler" and the
// other way round, and members a record leaves out keep what the records before set.
TEST_F(PrefabTest, EveryCopyGetsThePlacementTheRecordsLeaveInTheirOrder) {
  // Inner begins with an euler turn and Arm with a quaternion of 90 degrees about z, so each of
  // the two forms gets replaced by the other further out.
  Add("Test/Place/Inner", R"({"name": "Inner", "transform": {"euler": {"x": 0, "y": 90, "z": 0},
      "scale": {"x": 2, "y": 2, "z": 2}}, "children": [{"name": "Arm",
      "transform": {"rotation": {"x": 0, "y": 0, "z": 0.7071068, "w": 0.7071068}}}]})");
  auto outer = Add("Test/Place/Outer", R"({"name": "Outer", "children": [
      {"prefab": "Test/Place/Inner", "transform": {"position": {"x": 1, "y": 2, "z": 3},
       "rotation": {"x": 1, "y": 0, "z": 0, "w": 0}},
       "overrides": {"Arm:Transform": {"euler": {"x": 90, "y": 0, "z": 0}, "scale": {"y": 3}}}}]})");
  ASSERT_TRUE(outer);
  for (int i = 0; i < 2; ++i) {
    auto copy = Instantiate(*outer);
    ASSERT_TRUE(copy);
    const Transform& inner = At(copy, "Inner").transform();
    EXPECT_EQ(inner.localPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(inner.localRotation(), Quaternion(0, 1, 0, 0));  // w first: the outer rotation
    // The outer record gives a position and a rotation but no scale, so the inner prefab's scale
    // stays.
    EXPECT_EQ(inner.localScale(), Vector3(2, 2, 2));
    const Transform& arm = At(copy, "Inner/Arm").transform();
    // The dot product of two unit quaternions is 1 when they are equal, so this shows that the 90
    // degrees about x replaced the earlier turn about z instead of adding to it.
    EXPECT_NEAR(glm::dot(arm.localRotation(), EulerDegrees({90, 0, 0})), 1, 1e-5f);
    // The override names just y, so x and z keep the default 1.
    EXPECT_EQ(arm.localScale(), Vector3(1, 3, 1));
    EXPECT_EQ(arm.localPosition(), Vector3(0, 0, 0));
  }
}

// An expansion that is kept for later copies must not swallow its messages: the second copy has to
// report the same faults as the first.
TEST_F(PrefabTest, ATemplateWithFaultsReportsThemOnEveryCopy) {
  struct Case {
    const char* name;
    const char* text;
    const char* logged;
  };
  const Case cases[] = {
      {"missing nested", R"({"name": "M", "children": [{"prefab": "Test/Fault/Gone"}]})",
       "Test/Fault/Gone"},
      {"untyped component", R"({"name": "U", "components": [{"value": 1}]})", "needs a \"type\""},
      {"override of nothing", R"({"name": "O", "overrides": {"Nowhere": {"tag": "X"}}})",
       "Nowhere"},
      {"unknown type", R"({"name": "K", "components": [{"type": "NoSuchThing"}]})", "NoSuchThing"},
      {"field of the wrong kind",
       R"({"name": "W", "components": [{"type": "PrefabCounter", "count": "many"}]})",
       "W:PrefabCounter: count holds string"},
      {"placement of the wrong kind", R"({"name": "P", "transform": {"position": "far"}})",
       "P:transform: position holds string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto prefab = Add(std::string("Test/Fault/") + c.name, c.text);
    ASSERT_TRUE(prefab);
    // Made after the prefab is loaded, so that messages from loading are not counted, just those
    // from copying.
    LogCapture log;
    ASSERT_TRUE(Instantiate(*prefab));
    // A fault may be logged more than once per copy, so the first copy sets the measure. The
    // capture keeps counting, and after the second copy the total must be exactly double.
    const int once = log.Count(c.logged);
    EXPECT_GT(once, 0);
    ASSERT_TRUE(Instantiate(*prefab));
    EXPECT_EQ(log.Count(c.logged), 2 * once);
  }
}

TEST_F(PrefabTest, UnloadingLetsGoOfNestedPrefabsOnceTheirHolderIsUnused) {
  Add("Test/Cache/Inner", R"({"name": "Inner"})");
  // A weak pointer, so the test itself does not keep the inner prefab alive.
  std::weak_ptr<const Prefab> inner = Resources::LoadPrefab("Test/Cache/Inner");
  auto outer = Add("Test/Cache/Outer", R"({"name": "Outer", "children": [
    {"prefab": "Test/Cache/Inner"}]})");
  // Making a copy is what expands the outer prefab and ties the inner one to it; without this step
  // the first unload would have no such tie to respect.
  ASSERT_TRUE(Instantiate(*outer));
  Resources::UnloadUnusedAssets();
  // The outer prefab's expansion still uses the inner one.
  EXPECT_FALSE(inner.expired());
  // Drops the test's own hold on the outer prefab. The single unload that follows must then
  // release both the outer prefab and the inner one it was keeping.
  outer.reset();
  Resources::UnloadUnusedAssets();
  EXPECT_TRUE(inner.expired());
}

// Fixture with a live tree whose references point down, up and outside it, so a copy has to decide
// for each one whether to redirect or keep it.
class CloneTest : public PrefabTest {
 protected:
  // Root(link -> Child, Child's link, Outside) / Child(link -> Root) / Child/Off (inactive)
  void SetUp() override {
    runtime();
    outside = GameObject::Create("Outside");
    original = GameObject::Create("Original");
    original->transform().SetPosition({1, 2, 3});
    child = GameObject::Create("Child");
    child->transform().SetParent(&original->transform(), false);
    auto off = GameObject::Create("Off");
    off->transform().SetParent(&child->transform(), false);
    off->SetActive(false);
    auto rootLink = original->AddComponent<PrefabLink>();
    auto childLink = child->AddComponent<PrefabLink>();
    // An unregistered component, there to be left out of copies.
    original->AddComponent<PrefabScratch>();
    rootLink->value = 10;
    rootLink->target = child;
    rootLink->peer = childLink;
    rootLink->place = Ref<Transform>(&child->transform());
    // One reference out of the tree, one to the root and one to an inactive object inside it.
    rootLink->many = {outside, original, off};
    childLink->value = 20;
    childLink->peer = rootLink;
    childLink->SetEnabled(false);
    // Drops the entries made while building the tree, so tests see just the wake-ups of the
    // copies.
    awakes.clear();
  }
  Ref<GameObject> outside, original, child;
};

TEST_F(CloneTest, InsideReferencesPointIntoTheCopyAndOutsideOnesAreKept) {
  auto copy = Instantiate(original);
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.get(), original.get());
  EXPECT_EQ(copy->name(), "Original");
  // Copied without a parent argument, the new object is a root.
  EXPECT_EQ(copy->transform().parent(), nullptr);
  PrefabLink& link = Link(copy);
  GameObject& copiedChild = At(copy, "Child");
  EXPECT_NE(&copiedChild, child.get());
  EXPECT_EQ(link.value, 10);
  EXPECT_EQ(link.target.get(), &copiedChild);
  EXPECT_EQ(link.peer.get(), copiedChild.GetComponent<PrefabLink>().get());
  EXPECT_EQ(link.place.get(), &copiedChild.transform());
  ASSERT_EQ(link.many.size(), 3u);
  EXPECT_EQ(link.many[0].get(), outside.get());
  EXPECT_EQ(link.many[1].get(), copy.get());
  EXPECT_EQ(link.many[2].get(), &At(copy, "Child/Off"));
  PrefabLink& childLink = *copiedChild.GetComponent<PrefabLink>();
  EXPECT_EQ(childLink.peer.get(), &link);
  EXPECT_FALSE(childLink.enabled());
  EXPECT_FALSE(At(copy, "Child/Off").activeSelf());
  EXPECT_EQ(copy->transform().localPosition(), Vector3(1, 2, 3));
  // Registered components only: the scratch component is left out, with a log line.
  EXPECT_FALSE(copy->GetComponent<PrefabScratch>());
  EXPECT_TRUE(log_.Contains("PrefabScratch", LogLevel::Warning));
  // The copy woke with its references in place.
  EXPECT_TRUE(link.awakeSawPeer);
  EXPECT_EQ(link.awakePeerValue, 20);
  // Child woke although its link is disabled. Off carries no link, so it could not add an entry
  // here.
  EXPECT_EQ(awakes, (std::vector<std::string>{"Original:10", "Child:20"}));
}

TEST_F(CloneTest, CopyIsIndependentOfTheOriginal) {
  auto copy = Instantiate(original);
  // Changed after the copy was made, so any sharing between the two would show.
  Link(original).value = 99;
  Link(original).label = "changed";
  EXPECT_EQ(Link(copy).value, 10);
  EXPECT_EQ(Link(copy).label, "none");
  Destroy(original);
  RunFrames(1);
  EXPECT_FALSE(original);
  ASSERT_TRUE(copy);
  // The reference still holds after the original tree is destroyed, which it would not if it
  // pointed at the original child.
  EXPECT_TRUE(Link(copy).target);
  EXPECT_TRUE(Link(copy).many[0]);
  EXPECT_EQ(Link(copy).many[0].get(), outside.get());
}

TEST_F(CloneTest, CopyOfAChildOrComponentWithParentAndWorldPlacement) {
  child->transform().SetLocalPosition({0, 5, 0});
  auto holder = GameObject::Create("Holder");
  holder->transform().SetPosition({100, 0, 0});
  auto local = Instantiate(child, &holder->transform());
  auto world = Instantiate(child, &holder->transform(), true);
  // The local position (0, 5, 0) under a holder at x = 100.
  EXPECT_EQ(local->transform().position(), Vector3(100, 5, 0));
  // The child's world position was (1, 2, 3) + (0, 5, 0) = (1, 7, 3), and the flag keeps it under
  // the new parent.
  EXPECT_EQ(world->transform().position(), Vector3(1, 7, 3));
  // The child's link refers to the root outside the copied tree: kept.
  EXPECT_EQ(Link(local).peer.get(), original->GetComponent<PrefabLink>().get());

  // Given a component, Instantiate copies the object it sits on and returns the matching component
  // of the copy.
  Ref<PrefabLink> typed = Instantiate(original->GetComponent<PrefabLink>());
  ASSERT_TRUE(typed);
  EXPECT_NE(typed.get(), original->GetComponent<PrefabLink>().get());
  EXPECT_EQ(typed->value, 10);
  EXPECT_EQ(typed->gameObject().name(), "Original");
  // An empty reference gives an empty result and an error in the log.
  EXPECT_FALSE(Instantiate(Ref<GameObject>()));
  EXPECT_TRUE(log_.Contains("gone", LogLevel::Error));
}

TEST_F(CloneTest, PrefabRecordOfALiveTreeBuildsAnEquivalentCopy) {
  auto record = ToPrefabRecord(*original);
  // The first entry is the link: the transform is written under its own key and not among the
  // components.
  auto& fields = record["components"][0];
  EXPECT_EQ(fields["type"], "PrefabLink");
  EXPECT_EQ(fields["target"], "@Child");
  EXPECT_EQ(fields["peer"], "@Child:PrefabLink");
  // A transform reference is written with its component type, while kPanel names just the object.
  // Both forms can be read back.
  EXPECT_EQ(fields["place"], "@Child:Transform");
  EXPECT_TRUE(fields["many"][0].is_null());  // outside the tree: no path
  auto prefab = Prefab::FromRecord("Test/Saved", record);
  ASSERT_TRUE(prefab);
  auto copy = Instantiate(*prefab);
  EXPECT_EQ(Link(copy).target.get(), &At(copy, "Child"));
  EXPECT_EQ(Link(copy).place.get(), &At(copy, "Child").transform());
  // The reference that could not be written left a null in its slot, so the later entries kept
  // their positions. Inactive objects are found by path as well.
  EXPECT_EQ(Link(copy).many[2].get(), &At(copy, "Child/Off"));
}

// Adds nothing to PrefabTest; it groups the scene tests under their own name.
class SceneAssetTest : public PrefabTest {};

TEST_F(SceneAssetTest, ObjectsBecomeRootsInOrderAndAllExistBeforeAnyWakes) {
  runtime();
  Add("Test/UI/Button", kButton);
  Resources::AddText("Test/Scenes/Start", R"({"objects": [
    {"name": "First", "components": [{"type": "PrefabLink", "value": 1, "target": "@Kid"}],
     "children": [{"name": "Kid"}]},
    {"prefab": "Test/UI/Button", "name": "Second"},
    {"name": "Third"}]})");
  // Counts from what the scene already holds, so the test does not depend on it being empty.
  auto before = runtime().scene().roots().size();
  ASSERT_TRUE(InstantiateScene("Test/Scenes/Start"));
  const auto& roots = runtime().scene().roots();
  ASSERT_EQ(roots.size(), before + 3);
  EXPECT_EQ(roots[before]->gameObject().name(), "First");
  EXPECT_EQ(roots[before + 1]->gameObject().name(), "Second");
  EXPECT_EQ(roots[before + 2]->gameObject().name(), "Third");
  PrefabLink& first = *roots[before]->gameObject().GetComponent<PrefabLink>();
  // Each entry of "objects" is the root for its own paths: "@Kid" is looked up below First.
  EXPECT_EQ(first.target.get(), &roots[before]->Find("Kid")->gameObject());
  // First wakes before the others, yet it already saw all three new roots.
  EXPECT_EQ(first.awakeRoots, static_cast<int>(before + 3));

  EXPECT_FALSE(InstantiateScene("Test/Scenes/Missing"));
  // Valid JSON, but "objects" is a number and not a list.
  Resources::AddText("Test/Scenes/Bad", R"({"objects": 3})");
  EXPECT_FALSE(InstantiateScene("Test/Scenes/Bad"));
  EXPECT_TRUE(log_.Contains("Test/Scenes/Bad", LogLevel::Error));
}

TEST_F(SceneAssetTest, LoadSceneReplacesTheSceneWithTheAssetRoots) {
  runtime();
  Resources::AddText("Test/Scenes/One", R"({"objects": [{"name": "A"}]})");
  // Lives in the scene being replaced, so it must be gone after the load.
  GameObject::Create("Leftover");
  runtime().LoadScene("Test/Scenes/One");
  // The swap is checked after one frame has run, not straight after the call.
  RunFrames(1);
  EXPECT_FALSE(GameObject::Find("Leftover"));
  EXPECT_TRUE(GameObject::Find("A"));
}

// A look-up of a final type finds its components however they were made (added, made by the
// type registry, copied from a prefab) and never a sibling final type or their common base.
TEST_F(PrefabTest, FinalTypeLookUpsFindExactlyTheirOwnComponents) {
  auto prefab = Add("Final", R"({"name": "P", "components": [{"type": "PrefabFinalCounter",
      "count": 3}, {"type": "PrefabCounter", "count": 4}]})");
  auto added = GameObject::Create("Added");
  added->AddComponent<PrefabCounter>();
  // A sibling final type placed before the wanted one, so a look-up that stopped at the first
  // component of the shared base would return the wrong one.
  added->AddComponent<PrefabOtherFinal>();
  added->AddComponent<PrefabFinalCounter>()->count = 1;
  auto made = GameObject::Create("Made");
  made->AddComponent<PrefabOtherFinal>();
  // Creates the component through the registry, by name, instead of through the typed
  // AddComponent.
  made->AddComponentOwned(TypeRegistry::Find("PrefabFinalCounter")->create());
  made->GetComponent<PrefabFinalCounter>()->count = 2;
  auto copied = Instantiate(*prefab);
  struct Case {
    const char* what;
    Ref<GameObject> object;
    int count;
  };
  // The count tells which component was found: 1, 2 and 3 are set by three different routes. By
  // the base type, added holds three counters and the other two hold two each.
  for (const Case& c :
       {Case{"added", added, 1}, Case{"made", made, 2}, Case{"copied", copied, 3}}) {
    SCOPED_TRACE(c.what);
    auto found = c.object->GetComponents<PrefabFinalCounter>();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0]->count, c.count);
    EXPECT_EQ(c.object->GetComponent<PrefabFinalCounter>(), found[0]);
    // The base type finds every component derived from it, in order.
    EXPECT_GE(c.object->GetComponents<PrefabCounter>().size(), 2u);
  }
  // This object holds a PrefabFinalCounter and a plain PrefabCounter; neither may pass for the
  // sibling type.
  EXPECT_FALSE(copied->GetComponent<PrefabOtherFinal>());
  auto plain = GameObject::Create("Plain");
  plain->AddComponent<PrefabCounter>();
  // An object of the base type is not an instance of a type derived from it, so both final
  // look-ups stay empty while the base look-up succeeds.
  EXPECT_FALSE(plain->GetComponent<PrefabFinalCounter>());
  EXPECT_FALSE(plain->GetComponent<PrefabOtherFinal>());
  EXPECT_TRUE(plain->GetComponent<PrefabCounter>());
}

}  // namespace
}  // namespace ss::test
