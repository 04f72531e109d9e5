// Shared by the content generator's parts: where the output goes, the physics layers by
// name, and small builders of object records (placement, primitive shapes, colliders,
// animation clips). Every part writes its assets with Save.
//
// A segment template's frame: forward is +z, the lanes lie along x around 0, trampolines sit
// at z = 2 on the ground (y = 0), baskets 8.5 up at z = 8.5, and the next segment begins at
// z = 14 (16.5 after a gap). With the default throw (5 forward, 10 up) a ball from a racer's
// hand dunks when the racer throws from the middle of its bounce; crates take the low end of
// that band, glass the high end, the gap's crate wall all of it (dynamite on top clears it),
// and the gap catches the misses that come down in it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Reflect.h"
#include "platform/core/TypeRegistry.h"

namespace contentgen {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

constexpr double kLength = 14;      // segment length along z
constexpr double kTrampolineZ = 2;  // where the lanes' trampolines stand
constexpr double kBasketZ = 8.5;    // where the lanes' baskets hang
constexpr double kBasketY = 8.5;
constexpr double kGroundWidth = 7;

// Stops the tool: `record` declares no field `field`.
[[noreturn]] void UnknownField(const std::string& record, const std::string& field);

// The members of a record of type T: each one must be a field T declares, so a template
// cannot name a field the code does not read (a misspelt or renamed field stops the tool).
template <class T>
json Rec(json fields = json::object()) {
  static const std::vector<std::string> names = ss::FieldNames<T>();
  for (auto it = fields.begin(); it != fields.end(); ++it)
    if (std::find(names.begin(), names.end(), it.key()) == names.end())
      UnknownField(ss::TypeRegistry::SimpleName(typeid(T)), it.key());
  return fields;
}

// A component record: the type's registered name, then the given fields, checked as Rec does.
template <class T>
json Comp(json fields = json::object()) {
  json out = {{"type", ss::TypeRegistry::NameOf<T>()}};
  out.update(Rec<T>(std::move(fields)));
  return out;
}

// An enumeration value as records hold it.
template <class E>
constexpr int Enum(E value) {
  return static_cast<int>(value);
}

// The resources folder written to.
extern fs::path gRoot;

// Reads the layer names of Configs/PhysicsSettings.json in gRoot; false when it cannot.
bool ReadLayers();
// The layer number of a name; the tool stops when PhysicsSettings has no such layer.
int Layer(const std::string& name);

// Writes `value` as gRoot/path.json.
void Save(const std::string& path, const json& value);
// Assets written so far.
int SavedFiles();

json V3(double x, double y, double z);

struct Rgb {
  double r, g, b, a = 1;
};

json Col(Rgb c);

// An object record: name, placement (Euler degrees) and scale.
json Node(const std::string& name, json position = V3(0, 0, 0), json euler = nullptr,
          json scale = nullptr);
json& Components(json& node);
json& Children(json& node);

// A primitive shape ("Cube", "Sphere", "Cylinder", "Torus", "Capsule", "Plane") in one colour.
// At scale 1 a cube is 1 across, a sphere 1 wide, cylinders and capsules 1 wide and 2 high.
json& Shape(json& node, const std::string& mesh, Rgb color, double tube = 0.1);
json& BoxCollider(json& node, bool trigger = false, json size = V3(1, 1, 1));
// A visual part: a shape, placed, scaled, with no collider.
json Part(const std::string& name, const std::string& mesh, Rgb color, json position, json scale,
          json euler = nullptr);

json Key(double time, double value);
json Curve(const std::string& path, const std::string& property, std::vector<json> keys);
json Clip(const std::string& name, double length, ss::WrapMode wrapMode, std::vector<json> curves);

// The parts, one per content kind.
void WriteSegments(int theme);
int ThemeCount();
void WriteCharacters();
void WriteBalls();
void WriteTrampolines();
void WriteBaskets();
void WriteEffects();
void WriteHud();
void WriteFlags();
void WriteFactory();
void WriteLevels(const fs::path& description);

}  // namespace contentgen
