// The inside of prefab copies, shared by the files that expand, build, write and clone them;
// included by those .cpp files only.
//
// A copy is made in two passes: the Expander turns a record (with its nested prefabs) into a
// tree of Nodes that holds every record that applies to each object, and the Builder makes
// the objects of that tree and sets their fields. The expanded tree does not change while it
// is built, so one tree serves every copy of a template (see Prefab::Expanded).
#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/FieldIO.h"
#include "platform/core/Prefab.h"
#include "platform/core/Scene.h"

namespace ss::prefab_tree {

inline constexpr const char* kRectTransform = "RectTransform";

struct Node;

// A record that sets values on a built object, with the object its paths start from.
struct Layer {
  const nlohmann::json* record;
  const Node* scope;
};

struct ComponentSpec {
  std::string type;
  std::vector<Layer> layers;
  uint64_t id = 0;  // the original's, in copies of live objects
  const ComponentType* registered = nullptr;
  size_t slot = 0;  // its place among the tree's components, numbered by Number()
  // Its records read once, for a template's copies (see Prepare); none: each copy reads them.
  std::shared_ptr<const PreparedRecord> prepared;
};

// The placement a plain transform's records leave, read once for a template's copies.
struct PreparedPlacement {
  bool hasPosition = false, hasRotation = false, hasScale = false;
  Vector3 position{0};
  Quaternion rotation{1, 0, 0, 0};
  Vector3 scale{1};
};

// One object of a copy, with every record that applies to it, nested prefabs expanded.
struct Node {
  std::string name = "GameObject";
  bool active = true;
  int layer = 0;
  std::string tag = "Untagged";
  bool rect = false;
  std::vector<Layer> transform;
  uint64_t id = 0;
  uint64_t transformId = 0;
  std::vector<ComponentSpec> components;
  std::vector<std::unique_ptr<Node>> children;
  std::string source;  // the document that made it, for log lines
  size_t index = 0;    // its place in the tree in tree order, numbered by Number()
  // Its transform records read once (see Prepare); none: each copy reads them.
  std::shared_ptr<const PreparedPlacement> placement;
};

std::string LastPart(const std::string& path);
bool IsTransformType(std::string_view type);
uint64_t IdOf(const nlohmann::json& record);
// "Panel/Start:Button" -> ("Panel/Start", "Button"); a leading "@" or "/" is dropped.
std::pair<std::string_view, std::string_view> SplitPath(std::string_view path);

// Turns prefab documents into one tree of Nodes.
class Expander {
 public:
  explicit Expander(std::string top) { nesting_.push_back(std::move(top)); }

  // `scope` is the object the record's paths start from; null makes the record's own object
  // that root (the top of a document).
  std::unique_ptr<Node> Expand(const nlohmann::json& record, Node* scope, const std::string& source,
                               const std::string& defaultName);

  // Whether anything was logged while expanding.
  bool faulted() const { return faulted_; }
  // Nested documents whose records the tree points into.
  std::vector<std::shared_ptr<const Prefab>> TakeNested() { return std::move(keep_); }

 private:
  std::unique_ptr<Node> ExpandNested(const nlohmann::json& value, const std::string& source);
  void Apply(Node& node, const nlohmann::json& record, Node* scope, const std::string& source);
  void AddTransformLayer(Node& node, const nlohmann::json& record, Node* scope, bool rect,
                         const std::string& source);
  void ApplyComponents(Node& node, const nlohmann::json& list, Node* scope,
                       const std::string& source);
  void ApplyOverrides(Node& node, const nlohmann::json& overrides, Node* scope,
                      const std::string& source);
  template <class T>
  void ReadMember(const nlohmann::json& record, const char* key, T& value,
                  const std::string& source);
  static Node* Find(Node& from, std::string_view path);

  std::vector<std::string> nesting_;
  // Nested documents stay loaded while their records are in use.
  std::vector<std::shared_ptr<const Prefab>> keep_;
  bool faulted_ = false;
};

// Numbers a tree's objects and components in tree order and looks up their registered types;
// `objects` and `parts` count them. A Builder needs a numbered tree.
void Number(Node& root, size_t& objects, size_t& parts);

// Reads the component records of a numbered tree once, for every copy built from it (see
// PreparedRecord in FieldIO.h). True when that logged something.
bool Prepare(Node& root);

// A template expanded once: its tree, numbered, with the documents it points into.
struct ExpandedPrefab {
  std::unique_ptr<Node> root;
  size_t objects = 0;
  size_t parts = 0;
  std::vector<std::shared_ptr<const Prefab>> nested;
};

// Makes the objects of a Node tree and sets their fields; the reader of their references.
class Builder final : public PrefabReader {
 public:
  Builder(Scene& scene, size_t objects, size_t parts);

  // Originals outside a copied tree, by id, that the copy's references keep pointing at.
  std::unordered_map<uint64_t, Ref<Object>> outside;

  // Every object and component exists before any field is set, so that references, forward
  // ones included, resolve as they are read. A root is made suspended.
  GameObject& Create(const Node& node, GameObject* parent);
  void SetFields(const Node& node);

  Object* Copied(uint64_t id) const;
  Object* ResolvePath(std::string_view path, const json_io::Trail& trail) override;
  Object* ResolveId(uint64_t id) override;
  std::string Where() const override;
  void BindLayer(size_t layer) override;

 private:
  void MakeRect(GameObject& go, const Node& node);
  void Bind(const Node& node, std::string_view type, const Layer& layer);
  void ReadTransform(Transform& t, const nlohmann::json& record);

  Scene& scene_;
  // A builder is made for every copy (a ball a throw): its tables live in the pools.
  std::vector<GameObject*, pool::Allocator<GameObject*>> objects_;  // by Node::index
  std::vector<Component*, pool::Allocator<Component*>> parts_;      // by ComponentSpec::slot
  std::unordered_map<uint64_t, Object*, std::hash<uint64_t>, std::equal_to<uint64_t>,
                     pool::Allocator<std::pair<const uint64_t, Object*>>>
      copies_;
  GameObject* scopeRoot_ = nullptr;
  // What is being read, named only when a log line asks for it.
  const Node* where_ = nullptr;
  std::string_view whereType_;
  const ComponentSpec* part_ = nullptr;  // the prepared component being set
};

// Writes a live tree as an object record; the writer of its references.
class TreeWriter final : public PrefabWriter {
 public:
  // byId: references and objects carry instance ids (for copying); otherwise references are
  // paths from the root.
  TreeWriter(const GameObject& root, bool byId) : root_(&root.transform()), byId_(byId) {}

  std::unordered_map<uint64_t, Ref<Object>> outside;

  nlohmann::json Write(const GameObject& go);
  Code Encode(const Object* target) override;

 private:
  std::string PathOf(const GameObject& go) const;

  const Transform* root_;
  bool byId_;
};

// Parents a finished copy; a parent being destroyed leaves it a root (logged).
void Place(GameObject& go, Transform* parent, bool worldPositionStays);

}  // namespace ss::prefab_tree
