/*
 * Builds JSON records for nodes, shapes, colliders and animation clips, and writes them as text
 * files under gRoot. Most builders return a new record, while Components, Children, Shape and
 * BoxCollider change the node they are given and return a reference to it or into it. gRoot has to
 * be set before ReadLayers runs, and ReadLayers before Layer, because it fills the name table that
 * Layer searches. A finished tree goes to Save, which lays it out with Write and counts the file.
 */
#include "Content.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/anim/Curve.h"
#include "platform/base/Files.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

namespace contentgen {

namespace {
std::map<std::string, int> gLayers;
int gFiles = 0;

// Small objects and arrays stay on one line; larger ones open up, two spaces per level.
void Write(std::ostringstream& out, const json& value, int indent) {
  const std::string flat = value.dump();
  // The width test counts the indent and the value, not the key before it or the comma after it.
  // At indent 4 a value of 92 characters stays on one line and one of 93 opens up. Scalars and
  // empty containers stay flat at any depth.
  if (!value.is_structured() || value.empty() || flat.size() + indent <= 96) {
    out << flat;
    return;
  }
  const std::string pad(indent + 2, ' ');
  const bool object = value.is_object();
  out << (object ? "{\n" : "[\n");
  bool first = true;
  for (auto it = value.begin(); it != value.end(); ++it) {
    if (!first) out << ",\n";
    first = false;
    out << pad;
    if (object) out << json(it.key()).dump() << ": ";
    Write(out, *it, indent + 2);
  }
  out << "\n" << std::string(indent, ' ') << (object ? "}" : "]");
}

}  // namespace

fs::path gRoot;

void UnknownField(const std::string& record, const std::string& field) {
  std::fprintf(stderr, "contentgen: %s has no field \"%s\"\n", record.c_str(), field.c_str());
  std::exit(1);
}

int Layer(const std::string& name) {
  auto it = gLayers.find(name);
  if (it == gLayers.end()) {
    std::fprintf(stderr, "contentgen: PhysicsSettings has no layer \"%s\"\n", name.c_str());
    std::exit(1);
  }
  return it->second;
}

// `path` comes without an extension and may hold folders, which are created first. Binary mode
// keeps line ends as "\n" on every platform, so the output is the same wherever the tool runs.
void Save(const std::string& path, const json& value) {
  fs::path file = gRoot / (path + ".json");
  fs::create_directories(file.parent_path());
  std::ostringstream text;
  Write(text, value, 0);
  text << "\n";
  std::ofstream(file, std::ios::binary) << text.str();
  ++gFiles;
}

// Counts calls to Save only; the flag pictures are written straight to PNG and are not in it.
int SavedFiles() {
  return gFiles;
}

json V3(double x, double y, double z) {
  return {{"x", x}, {"y", y}, {"z", z}};
}

json Col(Rgb c) {
  return {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
}

json Node(const std::string& name, json position, json euler, json scale) {
  json t = {{"position", std::move(position)}};
  // A null euler or scale leaves its key out of the record instead of writing a null.
  if (!euler.is_null()) t["euler"] = std::move(euler);
  if (!scale.is_null()) t["scale"] = std::move(scale);
  return {{"name", name}, {"transform", std::move(t)}};
}

// ordered_json keeps its members in a vector, so adding another key to `node` can move them and
// leave this reference dangling. Use it at once, or take it after the last key is added; Children
// has the same rule.
json& Components(json& node) {
  if (!node.contains("components")) node["components"] = json::array();
  return node["components"];
}

json& Children(json& node) {
  if (!node.contains("children")) node["children"] = json::array();
  return node["children"];
}

json& Shape(json& node, const std::string& mesh, Rgb color, double tube) {
  using ss::PrimitiveShape;
  static const std::map<std::string, PrimitiveShape> kShapes = {
      {"Cube", PrimitiveShape::Box},          {"Sphere", PrimitiveShape::Sphere},
      {"Cylinder", PrimitiveShape::Cylinder}, {"Torus", PrimitiveShape::Torus},
      {"Capsule", PrimitiveShape::Capsule},   {"Plane", PrimitiveShape::Plane}};
  // `at` throws for a mesh name that is not in the table, so a new shape needs an entry there
  // first.
  json renderer = Comp<ss::MeshRenderer>({{"material", Rec<ss::Material>({{"color", Col(color)}})},
                                          {"shape", Enum(kShapes.at(mesh))}});
  if (mesh == "Torus") renderer["tubeRadius"] = tube;
  Components(node).push_back(std::move(renderer));
  return node;
}

json& BoxCollider(json& node, bool trigger, json size) {
  Components(node).push_back(
      Comp<ss::BoxCollider>({{"isTrigger", trigger}, {"center", V3(0, 0, 0)}, {"size", size}}));
  return node;
}

json Part(const std::string& name, const std::string& mesh, Rgb color, json position, json scale,
          json euler) {
  json node = Node(name, std::move(position), std::move(euler), std::move(scale));
  Shape(node, mesh, color);
  return node;
}

json Key(double time, double value) {
  return Rec<ss::CurveKey>({{"time", time}, {"value", value}});
}

json Curve(const std::string& path, const std::string& property, std::vector<json> keys) {
  return Rec<ss::ClipCurve>(
      {{"path", path}, {"property", property}, {"curve", Rec<ss::Curve>({{"keys", keys}})}});
}

// `length` is written as given and not worked out from the curves, so when a clip's last key
// moves, both have to change.
json Clip(const std::string& name, double length, ss::WrapMode wrapMode, std::vector<json> curves) {
  return Rec<ss::AnimationClip>(
      {{"name", name}, {"length", length}, {"wrapMode", Enum(wrapMode)}, {"curves", curves}});
}

bool ReadLayers() {
  auto text = ss::files::ReadFile(gRoot / "Configs/PhysicsSettings.json");
  if (!text) return false;
  // The flags make a parse error return a discarded value instead of throwing, and let the file
  // hold comments.
  json settings = json::parse(*text, nullptr, false, true);
  if (settings.is_discarded() || !settings["layers"].is_array()) return false;
  int number = 0;
  for (const json& name : settings["layers"]) {
    // An empty name gets no entry but still uses up its number: {"Default", "", "Ball"} gives Ball
    // layer 2. If a name occurs twice, the later number wins.
    if (name.is_string() && !name.get<std::string>().empty()) gLayers[name] = number;
    ++number;
  }
  return true;
}

}  // namespace contentgen
