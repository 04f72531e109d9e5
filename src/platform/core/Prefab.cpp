#include "platform/core/Prefab.h"

#include <atomic>

#include "platform/base/Log.h"
#include "platform/core/FieldIO.h"
#include "platform/core/PrefabTree.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"

namespace ss {

using nlohmann::json;
using namespace prefab_tree;

namespace {
// Raised whenever a prefab's text may have changed, so that expansions made before are not
// used again. Runtimes on other threads raise it too.
std::atomic<uint64_t> gExpansionGeneration{1};
}  // namespace

std::string PrefabReader::DescribeTarget(const Object& target) {
  if (auto* go = dynamic_cast<const GameObject*>(&target)) return "the object " + go->name();
  if (auto* c = dynamic_cast<const Component*>(&target))
    return "the " + TypeRegistry::NameOf(*c) + " of " + c->gameObject().name();
  return "an object of type " + TypeRegistry::SimpleName(typeid(target));
}

std::string field_io_detail::NotingWhere::Describe(const void* self) {
  const auto* where = static_cast<const NotingWhere*>(self);
  where->noted = true;
  return where->reader->Where();
}

Prefab::Prefab(std::string path, json record)
    : path_(std::move(path)), record_(std::make_shared<const json>(std::move(record))) {
  auto name = record_->is_object() ? record_->find("name") : record_->end();
  name_ = name != record_->end() && name->is_string() ? name->get<std::string>() : LastPart(path_);
}

Prefab::~Prefab() = default;

const json& Prefab::record() const {
  return *record_;
}

std::shared_ptr<const ExpandedPrefab> Prefab::Expanded() const {
  Runtime* runtime = Runtime::Current();
  const void* owner = runtime ? &runtime->resources() : nullptr;
  const uint64_t generation = gExpansionGeneration.load();
  std::shared_ptr<const ExpandedPrefab> before;
  {
    std::lock_guard lock(expandedMutex_);
    if (expanded_ && expandedAt_ == generation && expandedFor_ == owner) return expanded_;
    before = std::move(expanded_);
  }
  // An expansion made before (by an earlier Runtime, or before a text changed) is the same
  // tree while every prefab nested in it is still the one these resources give for its path:
  // the templates read from files, shared by the process, usually are.
  if (before && runtime) {
    bool same = true;
    for (const auto& nested : before->nested) same = same && Resources::Gives(*nested);
    if (same) {
      std::lock_guard lock(expandedMutex_);
      expanded_ = before;
      expandedAt_ = generation;
      expandedFor_ = owner;
      return before;
    }
  }
  before.reset();
  auto made = std::make_shared<ExpandedPrefab>();
  Expander expander(path_);
  made->root = expander.Expand(*record_, nullptr, path_, name_);
  Number(*made->root, made->objects, made->parts);
  made->nested = expander.TakeNested();
  // Field values are read here once rather than by every copy; a value that logs while being
  // read counts as a fault of the template.
  const bool warned = !expander.faulted() && Prepare(*made->root);
  // A template whose expansion logged is expanded again on every copy, so that every copy
  // reports what it leaves out.
  if (!expander.faulted() && !warned) {
    std::lock_guard lock(expandedMutex_);
    expanded_ = made;
    expandedAt_ = generation;
    expandedFor_ = owner;
  }
  return made;
}

void Prefab::ForgetExpansions() {
  ++gExpansionGeneration;
}

std::uint64_t Prefab::Generation() {
  return gExpansionGeneration;
}

std::shared_ptr<const Prefab> Prefab::Parse(std::string path, std::string_view text) {
  json record;
  if (!json_io::Parse(text, record, path)) return nullptr;
  return FromRecord(std::move(path), std::move(record));
}

std::shared_ptr<const Prefab> Prefab::FromRecord(std::string path, json record) {
  if (!record.is_object()) {
    Log::Error(path + ": a prefab is an object record, not " + record.type_name());
    return nullptr;
  }
  return std::make_shared<const Prefab>(std::move(path), std::move(record));
}

Ref<GameObject> Instantiate(const Prefab& prefab, Transform* parent, bool worldPositionStays) {
  Scene& scene = Runtime::Get().scene();
  GameObject* made = nullptr;
  try {
    auto expanded = prefab.Expanded();
    Builder builder(scene, expanded->objects, expanded->parts);
    made = &builder.Create(*expanded->root, nullptr);
    builder.SetFields(*expanded->root);
    Ref<GameObject> copy(made);
    Place(*made, parent, worldPositionStays);
    scene.Resume(*made);
    return copy;
  } catch (const std::exception& e) {
    Log::Error("Instantiate: " + prefab.path() + " failed: " + e.what());
    if (made) scene.DestroyImmediate(*made);
    return {};
  }
}

bool InstantiateScene(const std::string& path) {
  auto key = Resources::Normalize(path);
  if (!key || !Resources::Exists(*key)) {
    Log::Error("Scene asset not found: \"" + path + "\"");
    return false;
  }
  auto text = Resources::LoadText(*key);
  json document;
  if (!text || !json_io::Parse(*text, document, *key)) return false;
  std::vector<const json*> records;
  if (document.is_object() && document.contains("objects")) {
    const json& objects = document["objects"];
    if (!objects.is_array()) {
      Log::Error(*key + ": \"objects\" of a scene must be an array");
      return false;
    }
    for (const json& record : objects) records.push_back(&record);
  } else if (document.is_object()) {
    records.push_back(&document);
  } else {
    Log::Error(*key + ": a scene is an object, not " + document.type_name());
    return false;
  }

  Scene& scene = Runtime::Get().scene();
  std::vector<Ref<GameObject>> made;
  try {
    Expander expander(*key);
    std::vector<std::unique_ptr<Node>> roots;
    size_t objects = 0, parts = 0;
    for (const json* record : records) {
      roots.push_back(expander.Expand(*record, nullptr, *key, "GameObject"));
      Number(*roots.back(), objects, parts);
    }
    Builder builder(scene, objects, parts);
    for (auto& root : roots) made.emplace_back(builder.Create(*root, nullptr));
    for (auto& root : roots) builder.SetFields(*root);
  } catch (const std::exception& e) {
    Log::Error("Scene " + *key + " could not be built: " + e.what());
    for (auto& go : made)
      if (go) scene.DestroyImmediate(*go);
    return false;
  }
  // Every root exists before the first of them wakes.
  for (auto& go : made)
    if (go) scene.Resume(*go);
  return true;
}

}  // namespace ss
