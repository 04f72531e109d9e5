// Writes the game's track content into the resources folder: the factory asset, the racer
// label, characters, balls, trampolines, baskets, the three themes' segment templates (each
// with an End), the destruction effects, the flag set with its pictures, and the campaign
// and challenge level assets.
//
//   springshot_contentgen [RESOURCES_DIR]     default: assets/Resources
//
// Layer numbers come from Configs/PhysicsSettings.json in that folder, by name. The output is
// the same on every run (levels are drawn from a fixed seed); rerun the resource index packer
// afterwards. Every shape is a primitive mesh with a colour, so any renderer can draw it.
//
// A segment template's frame: forward is +z, the lanes lie along x around 0, trampolines sit
// at z = 2 on the ground (y = 0), baskets 8.5 up at z = 8.5, and the next segment begins at
// z = 14 (16.5 after a gap). With the default throw (5 forward, 10 up) a ball from a racer's
// hand dunks when the racer throws from the middle of its bounce; crates, glass and dynamite
// catch throws from near the top, and a gap catches the misses that come down in it.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

constexpr double kLength = 14;      // segment length along z
constexpr double kTrampolineZ = 2;  // where the lanes' trampolines stand
constexpr double kBasketZ = 8.5;    // where the lanes' baskets hang
constexpr double kBasketY = 8.5;
constexpr double kGroundWidth = 7;
constexpr int kFreezeAll = 126;  // RigidbodyConstraints::FreezeAll

std::map<std::string, int> gLayers;

int Layer(const std::string& name) {
  auto it = gLayers.find(name);
  if (it == gLayers.end()) {
    std::fprintf(stderr, "contentgen: PhysicsSettings has no layer \"%s\"\n", name.c_str());
    std::exit(1);
  }
  return it->second;
}

// Small objects and arrays stay on one line; larger ones open up, two spaces per level.
void Write(std::ostringstream& out, const json& value, int indent) {
  const std::string flat = value.dump();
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

fs::path gRoot;
int gFiles = 0;

void Save(const std::string& path, const json& value) {
  fs::path file = gRoot / (path + ".json");
  fs::create_directories(file.parent_path());
  std::ostringstream text;
  Write(text, value, 0);
  text << "\n";
  std::ofstream(file, std::ios::binary) << text.str();
  ++gFiles;
}

json V3(double x, double y, double z) {
  return {{"x", x}, {"y", y}, {"z", z}};
}

struct Rgb {
  double r, g, b, a = 1;
};

json Col(Rgb c) {
  return {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
}

// An object record: name, placement (Euler degrees) and scale.
json Node(const std::string& name, json position = V3(0, 0, 0), json euler = nullptr,
          json scale = nullptr) {
  json t = {{"position", std::move(position)}};
  if (!euler.is_null()) t["euler"] = std::move(euler);
  if (!scale.is_null()) t["scale"] = std::move(scale);
  return {{"name", name}, {"transform", std::move(t)}};
}

json& Components(json& node) {
  if (!node.contains("components")) node["components"] = json::array();
  return node["components"];
}

json& Children(json& node) {
  if (!node.contains("children")) node["children"] = json::array();
  return node["children"];
}

// A primitive shape ("Cube", "Sphere", "Cylinder", "Torus", "Capsule", "Plane") in one colour.
// At scale 1 a cube is 1 across, a sphere 1 wide, cylinders and capsules 1 wide and 2 high.
json& Shape(json& node, const std::string& mesh, Rgb color, double tube = 0.1) {
  static const std::map<std::string, int> kShapes = {{"Cube", 0},  {"Sphere", 1},  {"Cylinder", 2},
                                                     {"Torus", 3}, {"Capsule", 4}, {"Plane", 5}};
  json renderer = {
      {"type", "MeshRenderer"}, {"material", {{"color", Col(color)}}}, {"shape", kShapes.at(mesh)}};
  if (mesh == "Torus") renderer["tubeRadius"] = tube;
  Components(node).push_back(std::move(renderer));
  return node;
}

json& BoxCollider(json& node, bool trigger = false, json size = V3(1, 1, 1)) {
  Components(node).push_back(
      {{"type", "BoxCollider"}, {"isTrigger", trigger}, {"center", V3(0, 0, 0)}, {"size", size}});
  return node;
}

// A visual part: a shape, placed, scaled, with no collider.
json Part(const std::string& name, const std::string& mesh, Rgb color, json position, json scale,
          json euler = nullptr) {
  json node = Node(name, std::move(position), std::move(euler), std::move(scale));
  Shape(node, mesh, color);
  return node;
}

json Key(double time, double value) {
  return {{"time", time}, {"value", value}};
}

json Curve(const std::string& path, const std::string& property, std::vector<json> keys) {
  return {{"path", path}, {"property", property}, {"curve", {{"keys", keys}}}};
}

// WrapMode: 1 Once, 2 Loop.
json Clip(const std::string& name, double length, int wrapMode, std::vector<json> curves) {
  return {{"name", name}, {"length", length}, {"wrapMode", wrapMode}, {"curves", curves}};
}

// ---------------------------------------------------------------------------------------------
// Themes

struct Theme {
  std::string name;
  Rgb ground, groundEdge, accent, block, decoration, decorationTop, pit;
  std::string decorationMesh;
};

// clang-format off
const std::vector<Theme> kThemes = {
    //        ground              edge                accent              block
    //        decoration          decoration top      pit
    {"Park",   {0.36, 0.7, 0.32},  {0.45, 0.32, 0.2},  {0.95, 0.8, 0.25},  {0.72, 0.5, 0.28},
               {0.45, 0.3, 0.18},  {0.2, 0.55, 0.25},  {0.15, 0.3, 0.6},   "Sphere"},
    {"Desert", {0.9, 0.78, 0.52},  {0.75, 0.55, 0.35}, {0.85, 0.35, 0.2},  {0.6, 0.42, 0.25},
               {0.3, 0.6, 0.3},    {0.35, 0.68, 0.35}, {0.85, 0.3, 0.1},   "Capsule"},
    {"Ice",    {0.85, 0.93, 1.0},  {0.55, 0.7, 0.85},  {0.3, 0.55, 0.95},  {0.6, 0.8, 0.95},
               {0.75, 0.88, 0.98}, {0.95, 0.98, 1.0},  {0.05, 0.15, 0.35}, "Cube"},
};
// clang-format on

// The ground between z0 and z1 along the segment.
json Ground(const Theme& theme, const std::string& name, double z0, double z1) {
  const double length = z1 - z0;
  json ground = Node(name, V3(0, -0.25, (z0 + z1) / 2), nullptr, V3(kGroundWidth, 0.5, length));
  ground["layer"] = Layer("Ground");
  Shape(ground, "Cube", theme.ground);
  BoxCollider(ground);
  Children(ground).push_back(
      Part("Edge", "Cube", theme.groundEdge, V3(0, -0.75, 0), V3(1.02, 1, 1.0)));
  return ground;
}

// Trees, cacti or ice pillars along both sides.
json Decorations(const Theme& theme, int seed) {
  json group = Node("Decorations");
  for (int side = -1; side <= 1; side += 2) {
    for (int i = 0; i < 2; ++i) {
      const double z = 3.0 + 7.0 * i + static_cast<double>((seed + i + side) % 3);
      const double x = side * (kGroundWidth / 2 + 0.9);
      json d = Node("Deco" + std::to_string(side > 0 ? i : i + 2), V3(x, 0, z));
      Children(d).push_back(
          Part("Trunk", "Cylinder", theme.decoration, V3(0, 1, 0), V3(0.35, 1, 0.35)));
      Children(d).push_back(
          Part("Top", theme.decorationMesh, theme.decorationTop, V3(0, 2.4, 0), V3(1.4, 1.4, 1.4)));
      Children(group).push_back(std::move(d));
    }
  }
  return group;
}

json Block(const Theme& theme, const std::string& name, json position, double size = 0.8) {
  json block = Node(name, std::move(position), nullptr, V3(size, size, size));
  block["layer"] = Layer("Block");
  Shape(block, "Cube", theme.block);
  BoxCollider(block);
  Components(block).push_back(
      {{"type", "Rigidbody"}, {"mass", 1}, {"useGravity", true}, {"constraints", kFreezeAll}});
  Components(block).push_back(
      {{"type", "EffectOnDestroy"}, {"effectPrefab", "Effects/Puff"}, {"destroyDelay", 2}});
  return block;
}

// Three crack stages, intact first; the later ones are shown as the pane takes hits.
json GlassPane(const std::string& name, json position, double width) {
  json glass = Node(name, std::move(position), nullptr, V3(width, 1.4, 0.15));
  glass["layer"] = Layer("Glass");
  BoxCollider(glass);
  Components(glass).push_back(
      {{"type", "EffectOnDestroy"}, {"effectPrefab", "Effects/Shards"}, {"destroyDelay", 2}});
  const Rgb stages[] = {{0.7, 0.9, 1.0, 0.45}, {0.75, 0.85, 0.95, 0.6}, {0.85, 0.85, 0.9, 0.75}};
  for (int i = 0; i < 3; ++i) {
    json stage = Part("Stage" + std::to_string(i), "Cube", stages[i], V3(0, 0, 0), V3(1, 1, 1));
    if (i > 0) stage["active"] = false;
    Children(glass).push_back(std::move(stage));
  }
  // The pane sits at the top of its segment, so its stages are named from there.
  json visuals = json::array();
  for (int i = 0; i < 3; ++i) visuals.push_back("@" + name + "/Stage" + std::to_string(i));
  Components(glass).push_back({{"type", "Glass"}, {"visuals", visuals}});
  return glass;
}

json Dynamite(const std::string& name, json position) {
  json d = Node(name, std::move(position), nullptr, V3(0.3, 0.55, 0.3));
  d["layer"] = Layer("Dynamite");
  Shape(d, "Cylinder", {0.85, 0.12, 0.1});
  BoxCollider(d);
  Components(d).push_back(
      {{"type", "EffectOnDestroy"}, {"effectPrefab", "Effects/Blast"}, {"destroyDelay", 3}});
  Components(d).push_back({{"type", "Dynamite"}});
  Children(d).push_back(
      Part("Fuse", "Cylinder", {0.95, 0.9, 0.7}, V3(0, 0.7, 0), V3(0.15, 0.4, 0.15)));
  return d;
}

// A trigger below the track: a ball that falls in ends a challenge.
json DeathZone(const Theme& theme, double z0, double z1) {
  json zone =
      Node("DeathZone", V3(0, -3, (z0 + z1) / 2), nullptr, V3(kGroundWidth + 2, 2, z1 - z0));
  zone["layer"] = Layer("DeathZone");
  BoxCollider(zone, true);
  Children(zone).push_back(Part("Surface", "Cube", theme.pit, V3(0, 0.4, 0), V3(1, 0.1, 1)));
  return zone;
}

// The parts every ordinary segment has: the lane parents, the end anchor, the Segment.
json SegmentBase(const std::string& name, double length = kLength) {
  json s = Node(name);
  Components(s).push_back({{"type", "Segment"},
                           {"trampoline", "@Trampolines"},
                           {"basket", "@Baskets"},
                           {"next", "@Next"},
                           {"gemParticle", nullptr},
                           {"isEnd", false}});
  Children(s).push_back(Node("Trampolines", V3(0, 0, kTrampolineZ)));
  Children(s).push_back(Node("Baskets", V3(0, kBasketY, kBasketZ)));
  Children(s).push_back(Node("Next", V3(0, 0, length)));
  return s;
}

void WriteSegments(int t) {
  const Theme& theme = kThemes[t];
  const std::string folder = "Game/Segments/Theme_" + std::to_string(t) + "/";
  const double shift = 0.3 * t;  // each theme sets its obstacles a little differently

  json open = SegmentBase("0_" + theme.name + "Open");
  Children(open).push_back(Ground(theme, "Ground", 0, kLength));
  Children(open).push_back(Decorations(theme, t));
  Save(folder + "0_" + theme.name + "Open", open);

  // A floating row of crates above the lanes: throws that are too high knock one away.
  json crates = SegmentBase("1_" + theme.name + "Crates");
  Children(crates).push_back(Ground(theme, "Ground", 0, kLength));
  Children(crates).push_back(Decorations(theme, t + 1));
  json row = Node("Crates", V3(0, 0, 0));
  for (int i = 0; i < 5; ++i)
    Children(row).push_back(
        Block(theme, "Crate" + std::to_string(i), V3(-1.6 + 0.8 * i, 9.7 + shift, 5.6)));
  for (int i = 0; i < 3; ++i)
    Children(row).push_back(
        Block(theme, "Stack" + std::to_string(i), V3(-2.8, 0.4 + 0.8 * i, 10.5)));
  Children(crates).push_back(std::move(row));
  Save(folder + "1_" + theme.name + "Crates", crates);

  // A glass pane across the lanes, above the basket's line; three hits break it.
  json glass = SegmentBase("2_" + theme.name + "Glass");
  Children(glass).push_back(Ground(theme, "Ground", 0, kLength));
  Children(glass).push_back(Decorations(theme, t + 2));
  Children(glass).push_back(GlassPane("Glass", V3(0, 10.4 + shift, 6.8), 4.2));
  Children(glass).push_back(Block(theme, "Pillar", V3(-2.6, 0.5, 11.5), 1.0));
  Save(folder + "2_" + theme.name + "Glass", glass);

  // A longer segment whose ground stops where most missed throws come down: in a challenge a
  // ball that falls into the gap's death zone loses the run. Dynamite among crates above the
  // lanes clears them when a ball hits it.
  constexpr double kGapFrom = 13.8, kGapLength = 16.5;
  json gap = SegmentBase("3_" + theme.name + "Gap", kGapLength);
  Children(gap).push_back(Ground(theme, "Ground", 0, kGapFrom));
  Children(gap).push_back(DeathZone(theme, kGapFrom, kGapLength));
  Children(gap).push_back(Decorations(theme, t + 3));
  json cluster = Node("Cluster", V3(0, 9.4 + shift, 5.4));
  Children(cluster).push_back(Dynamite("Dynamite", V3(0, 0, 0)));
  Children(cluster).push_back(Block(theme, "Left", V3(-1.0, 0, 0), 0.7));
  Children(cluster).push_back(Block(theme, "Right", V3(1.0, 0, 0), 0.7));
  Children(cluster).push_back(Block(theme, "Top", V3(0, 0.7, 0), 0.7));
  Children(gap).push_back(std::move(cluster));
  Save(folder + "3_" + theme.name + "Gap", gap);

  // The finish: a podium of four places (first in the middle, highest), an arch, and the gem
  // burst for a won challenge. Loaded by its path, so it needs no id.
  json end = Node("End");
  end["$index"] = {{"byPath", true}};
  Components(end).push_back({{"type", "Segment"},
                             {"trampoline", nullptr},
                             {"basket", nullptr},
                             {"next", "@Next"},
                             {"gemParticle", "@Gems"},
                             {"isEnd", true},
                             {"rankPlaces",
                              {"@Podium/First/Place", "@Podium/Second/Place", "@Podium/Third/Place",
                               "@Podium/Fourth/Place"}}});
  Children(end).push_back(Ground(theme, "Ground", 0, kLength));
  Children(end).push_back(Decorations(theme, t));
  json podium = Node("Podium", V3(0, 0, 7));
  struct Step {
    const char* name;
    double x, height;
    Rgb color;
  };
  const Step steps[] = {{"First", 0, 1.5, {0.95, 0.78, 0.2}},
                        {"Second", -1.6, 1.0, {0.78, 0.8, 0.85}},
                        {"Third", 1.6, 0.7, {0.8, 0.52, 0.3}},
                        {"Fourth", 3.2, 0.4, theme.accent}};
  for (const Step& s : steps) {
    json step = Node(s.name, V3(s.x, 0, 0));
    json block = Part("Block", "Cube", s.color, V3(0, s.height / 2, 0), V3(1.5, s.height, 1.5));
    block["layer"] = Layer("Ground");
    BoxCollider(block);
    Children(step).push_back(std::move(block));
    Children(step).push_back(Node("Place", V3(0, s.height, 0)));
    Children(podium).push_back(std::move(step));
  }
  Children(end).push_back(std::move(podium));
  json arch = Node("Arch", V3(0, 0, 3));
  Children(arch).push_back(Part("Left", "Cube", theme.accent, V3(-3, 2.5, 0), V3(0.4, 5, 0.4)));
  Children(arch).push_back(Part("Right", "Cube", theme.accent, V3(3, 2.5, 0), V3(0.4, 5, 0.4)));
  Children(arch).push_back(Part("Top", "Cube", theme.accent, V3(0, 5.2, 0), V3(6.4, 0.5, 0.4)));
  Children(end).push_back(std::move(arch));
  json gems = Node("Gems", V3(0, 2, 7));
  Components(gems).push_back(
      {{"type", "ParticleSystem"},
       {"duration", 1.5},
       {"looping", false},
       {"playOnAwake", false},
       {"startLifetime", 1.4},
       {"startSpeed", 6},
       {"startSize", 0.25},
       {"startColor", Col({0.3, 0.9, 1.0})},
       {"gravityModifier", 1},
       {"rateOverTime", 0},
       {"bursts", {{{"time", 0}, {"count", 40}, {"cycles", 1}, {"interval", 0.1}}}},
       {"shape", 0},
       {"shapeAngle", 35},
       {"shapeRadius", 0.5}});
  Children(end).push_back(std::move(gems));
  Children(end).push_back(Node("Next", V3(0, 0, kLength)));
  Save(folder + "End", end);
}

// ---------------------------------------------------------------------------------------------
// Racers, balls, trampolines, baskets

struct Character {
  const char* name;
  Rgb body, head, limbs;
  const char* headMesh;
};

// Clips of a character, driving its Model's parts. Ids 1 (holding) and 2 (throwing) are what
// the racer plays by id; groups 1 to 5 are bouncing, flying, flying to the podium, finishing
// first and finishing later.
json CharacterAnimations() {
  std::vector<json> clips = {
      Clip("Hold", 0.2, 1, {Curve("ArmR", "localEulerAngles.x", {Key(0, 0), Key(0.2, -150)})}),
      Clip("Throw", 0.35, 1,
           {Curve("ArmR", "localEulerAngles.x", {Key(0, -150), Key(0.12, -190), Key(0.35, -20)})}),
      Clip("Bounce", 0.8, 2,
           {Curve("Body", "localScale.y", {Key(0, 1), Key(0.4, 0.9), Key(0.8, 1)}),
            Curve("ArmL", "localEulerAngles.z", {Key(0, 10), Key(0.4, 35), Key(0.8, 10)})}),
      Clip("Wave", 0.8, 2,
           {Curve("ArmL", "localEulerAngles.z",
                  {Key(0, 20), Key(0.2, 150), Key(0.4, 110), Key(0.6, 150), Key(0.8, 20)})}),
      Clip("Tuck", 1.0, 1, {Curve("", "localEulerAngles.x", {Key(0, 0), Key(1, 360)})}),
      Clip("Glide", 1.0, 1,
           {Curve("ArmL", "localEulerAngles.z", {Key(0, 10), Key(0.3, 90), Key(1, 80)}),
            Curve("", "localEulerAngles.z", {Key(0, 0), Key(0.5, -12), Key(1, 0)})}),
      Clip("Spin", 1.0, 1, {Curve("", "localEulerAngles.y", {Key(0, 0), Key(1, 360)})}),
      Clip("Cheer", 0.6, 2,
           {Curve("ArmL", "localEulerAngles.z", {Key(0, 160), Key(0.3, 120), Key(0.6, 160)}),
            Curve("ArmR", "localEulerAngles.x", {Key(0, -160), Key(0.3, -120), Key(0.6, -160)}),
            Curve("", "localPosition.y", {Key(0, 0), Key(0.3, 0.4), Key(0.6, 0)})}),
      Clip("Sad", 1.0, 1, {Curve("Head", "localEulerAngles.x", {Key(0, 0), Key(1, 25)})}),
  };
  return clips;
}

json AnimationList() {
  struct Entry {
    const char* name;
    int id, group, chance;
  };
  const Entry entries[] = {{"Hold", 1, 0, 1}, {"Throw", 2, 0, 1}, {"Bounce", 3, 1, 3},
                           {"Wave", 4, 1, 1}, {"Tuck", 5, 2, 1},  {"Glide", 6, 2, 1},
                           {"Spin", 7, 3, 1}, {"Cheer", 8, 4, 1}, {"Sad", 9, 5, 1}};
  json list = json::array();
  for (const Entry& e : entries)
    list.push_back({{"title", e.name},
                    {"name", e.name},
                    {"clip", ""},
                    {"id", e.id},
                    {"group", e.group},
                    {"chance", e.chance}});
  return list;
}

void WriteCharacters() {
  const Character characters[] = {
      {"Rookie", {0.95, 0.45, 0.2}, {0.98, 0.82, 0.68}, {0.25, 0.3, 0.6}, "Sphere"},
      {"Skater", {0.3, 0.7, 0.9}, {0.85, 0.65, 0.5}, {0.2, 0.2, 0.25}, "Sphere"},
      {"Robot", {0.65, 0.68, 0.72}, {0.8, 0.82, 0.86}, {0.35, 0.38, 0.42}, "Cube"},
      {"Kitty", {0.98, 0.75, 0.85}, {1.0, 0.92, 0.95}, {0.9, 0.55, 0.7}, "Sphere"},
      {"Alien", {0.45, 0.85, 0.4}, {0.6, 0.95, 0.55}, {0.3, 0.5, 0.3}, "Capsule"},
      {"Knight", {0.5, 0.5, 0.58}, {0.7, 0.7, 0.78}, {0.7, 0.15, 0.15}, "Cylinder"},
  };
  int id = 0;
  for (const Character& c : characters) {
    const std::string name = std::to_string(id) + "_" + c.name;
    json root = Node(c.name);
    root["layer"] = Layer("Player");
    json model = Node("Model");
    Components(model).push_back({{"type", "Animation"},
                                 {"clip", "Bounce"},
                                 {"clips", CharacterAnimations()},
                                 {"playAutomatically", true}});
    Components(model).push_back(
        {{"type", "SimpleAnimation"}, {"target", "@Model"}, {"animations", AnimationList()}});
    Children(model).push_back(Part("Body", "Capsule", c.body, V3(0, 0.6, 0), V3(0.7, 0.6, 0.5)));
    Children(model).push_back(Part("Head", c.headMesh, c.head, V3(0, 1.45, 0), V3(0.5, 0.5, 0.5)));
    Children(model).push_back(
        Part("ArmL", "Cube", c.limbs, V3(-0.45, 0.95, 0), V3(0.15, 0.5, 0.15)));
    Children(model).push_back(
        Part("ArmR", "Cube", c.limbs, V3(0.45, 0.95, 0), V3(0.15, 0.5, 0.15)));
    Children(root).push_back(std::move(model));
    Children(root).push_back(Node("BallSpawn", V3(0.25, 1.3, 0.4)));
    Components(root).push_back({{"type", "PlayerMovement"}});
    Components(root).push_back({{"type", "Player"},
                                {"animator", "@Model"},
                                {"movement", "@"},
                                {"ballSpawnPoint", "@BallSpawn"}});
    Save("Game/Players/" + name, root);
    ++id;
  }
}

void WriteBalls() {
  struct Ball {
    const char* name;
    Rgb color, seam;
  };
  const Ball balls[] = {{"Classic", {0.93, 0.45, 0.12}, {0.15, 0.1, 0.08}},
                        {"Volley", {0.96, 0.96, 0.92}, {0.2, 0.4, 0.85}},
                        {"Tennis", {0.8, 0.92, 0.2}, {0.98, 0.98, 0.95}},
                        {"Beach", {0.95, 0.3, 0.35}, {0.98, 0.9, 0.3}},
                        {"Gold", {1.0, 0.82, 0.25}, {0.75, 0.55, 0.1}}};
  int id = 0;
  for (const Ball& b : balls) {
    json ball = Node(b.name, V3(0, 0, 0), nullptr, V3(0.45, 0.45, 0.45));
    ball["layer"] = Layer("Ball");
    Shape(ball, "Sphere", b.color);
    Children(ball).push_back(Part("Seam", "Cylinder", b.seam, V3(0, 0, 0), V3(1.02, 0.04, 1.02)));
    Save("Game/Balls/" + std::to_string(id++) + "_" + b.name, ball);
  }
}

void WriteTrampolines() {
  struct Kind {
    const char* name;
    Rgb frame, mat;
    double size;
  };
  const Kind kinds[] = {{"Basic", {0.2, 0.45, 0.85}, {0.12, 0.12, 0.15}, 1.6},
                        {"Sunny", {0.98, 0.7, 0.15}, {0.9, 0.3, 0.2}, 1.7},
                        {"Mint", {0.3, 0.8, 0.6}, {0.95, 0.95, 0.95}, 1.6},
                        {"Royal", {0.55, 0.25, 0.75}, {0.95, 0.8, 0.3}, 1.8}};
  int id = 0;
  for (const Kind& k : kinds) {
    json root = Node(k.name);
    root["layer"] = Layer("Trampoline");
    Components(root).push_back(
        {{"type", "Animation"},
         {"clip", "Bounce"},
         {"clips",
          {Clip(
              "Bounce", 0.35, 1,
              {Curve("Mat", "localScale.y", {Key(0, 1), Key(0.1, 0.35), Key(0.35, 1)}),
               Curve("Mat", "localPosition.y", {Key(0, 0.32), Key(0.1, 0.18), Key(0.35, 0.32)})})}},
         {"playAutomatically", false}});
    Components(root).push_back({{"type", "Trampoline"}, {"animator", "@"}});
    Children(root).push_back(
        Part("Frame", "Cylinder", k.frame, V3(0, 0.3, 0), V3(k.size, 0.06, k.size)));
    Children(root).push_back(
        Part("Mat", "Cylinder", k.mat, V3(0, 0.32, 0), V3(k.size * 0.82, 0.04, k.size * 0.82)));
    for (int leg = 0; leg < 3; ++leg) {
      const double angle = 2.0943951 * leg;
      Children(root).push_back(
          Part("Leg" + std::to_string(leg), "Cylinder", k.frame,
               V3(0.6 * k.size * std::cos(angle), 0.15, 0.6 * k.size * std::sin(angle)),
               V3(0.08, 0.15, 0.08)));
    }
    Save("Game/Trampolines/" + std::to_string(id++) + "_" + k.name, root);
  }
}

void WriteBaskets() {
  struct Kind {
    const char* name;
    Rgb rim, board;
    double width;
  };
  const Kind kinds[] = {{"Street", {0.95, 0.4, 0.1}, {0.95, 0.95, 0.95}, 1.1},
                        {"Arena", {0.9, 0.15, 0.15}, {0.2, 0.3, 0.6}, 1.0},
                        {"Wide", {0.2, 0.75, 0.35}, {0.98, 0.9, 0.55}, 1.3}};
  int id = 0;
  for (const Kind& k : kinds) {
    json root = Node(k.name);
    root["layer"] = Layer("Basket");
    BoxCollider(root, true, V3(k.width * 0.8, 0.4, k.width * 0.8));
    json rim = Node("Rim", V3(0, 0.2, 0), nullptr, V3(k.width, k.width, k.width));
    Shape(rim, "Torus", k.rim, 0.05);
    Children(root).push_back(std::move(rim));
    Children(root).push_back(Part("Net", "Cylinder", {1, 1, 1, 0.5}, V3(0, -0.15, 0),
                                  V3(k.width * 0.85, 0.3, k.width * 0.85)));
    json board = Part("Board", "Cube", k.board, V3(0, 0.7, k.width * 0.6 + 0.1), V3(1.8, 1.2, 0.1));
    // The board is for looks only: with a solid board a ball thrown too high would slide down
    // it into the basket, and the timing of a throw would not matter.
    Children(root).push_back(std::move(board));
    Children(root).push_back(Part("Pole", "Cube", {0.3, 0.3, 0.32},
                                  V3(0, -kBasketY / 2 + 0.2, k.width * 0.6 + 0.2),
                                  V3(0.15, kBasketY, 0.15)));
    Save("Game/Baskets/" + std::to_string(id++) + "_" + k.name, root);
  }
}

// ---------------------------------------------------------------------------------------------
// Effects, label, flags, factory

json Burst(const std::string& name, Rgb color, int count, double speed, double size) {
  json fx = Node(name);
  Components(fx).push_back(
      {{"type", "ParticleSystem"},
       {"duration", 1},
       {"looping", false},
       {"playOnAwake", true},
       {"startLifetime", 0.8},
       {"startSpeed", speed},
       {"startSize", size},
       {"startColor", Col(color)},
       {"gravityModifier", 1},
       {"rateOverTime", 0},
       {"bursts", {{{"time", 0}, {"count", count}, {"cycles", 1}, {"interval", 0.1}}}},
       {"shape", 1},
       {"shapeRadius", 0.3}});
  return fx;
}

void WriteEffects() {
  Save("Effects/Puff", Burst("Puff", {0.85, 0.8, 0.7, 0.8}, 12, 2, 0.3));
  Save("Effects/Shards", Burst("Shards", {0.75, 0.9, 1.0, 0.9}, 30, 4, 0.15));
  Save("Effects/Blast", Burst("Blast", {1.0, 0.55, 0.1}, 50, 7, 0.4));
}

// The racer's label: a world-space canvas a hundredth of a unit per pixel, above the racer.
void WriteHud() {
  json hud = Node("Hud", V3(0, 2.3, 0), nullptr, V3(0.01, 0.01, 0.01));
  Components(hud).push_back(
      {{"type", "Hud"}, {"flagImage", "@Canvas/Flag:Image"}, {"nameLabel", "@Canvas/Name:Text"}});
  json canvas = {{"name", "Canvas"}, {"rect", {{"sizeDelta", {{"x", 260}, {"y", 70}}}}}};
  Components(canvas).push_back({{"type", "Canvas"}, {"renderMode", 2}});
  Children(canvas).push_back(
      {{"name", "Flag"},
       {"rect",
        {{"anchoredPosition", {{"x", -95}, {"y", 0}}}, {"sizeDelta", {{"x", 60}, {"y", 40}}}}},
       {"components", {{{"type", "Image"}, {"raycastTarget", false}}}}});
  Children(canvas).push_back(
      {{"name", "Name"},
       {"rect",
        {{"anchoredPosition", {{"x", 30}, {"y", 0}}}, {"sizeDelta", {{"x", 190}, {"y", 70}}}}},
       {"components",
        {{{"type", "Text"},
          {"text", ""},
          {"fontSize", 40},
          {"alignment", 4},
          {"raycastTarget", false}}}}});
  Children(hud).push_back(std::move(canvas));
  Save("Gameplay/Hud", hud);
}

// Flags of made-up places: stripes and a disc, 60 by 40 pixels.
void WriteFlags() {
  struct Flag {
    const char* name;
    Rgb a, b, c;
    bool vertical, disc;
  };
  const Flag flags[] = {
      {"Sunland", {0.9, 0.2, 0.2}, {1, 1, 1}, {0.9, 0.2, 0.2}, false, true},
      {"Seaport", {0.1, 0.3, 0.7}, {1, 1, 1}, {0.1, 0.6, 0.9}, false, false},
      {"Greenvale", {0.1, 0.6, 0.3}, {1, 1, 1}, {0.95, 0.6, 0.1}, true, false},
      {"Redrock", {0.7, 0.1, 0.1}, {0.95, 0.8, 0.2}, {0.7, 0.1, 0.1}, true, true},
      {"Frostfell", {1, 1, 1}, {0.2, 0.5, 0.9}, {1, 1, 1}, false, true},
      {"Duneshire", {0.95, 0.8, 0.4}, {0.6, 0.35, 0.15}, {0.1, 0.5, 0.3}, false, false},
      {"Violetta", {0.5, 0.2, 0.7}, {1, 1, 1}, {0.5, 0.2, 0.7}, true, false},
      {"Orchard", {0.1, 0.1, 0.1}, {0.9, 0.2, 0.2}, {0.95, 0.8, 0.1}, false, false}};
  constexpr int W = 60, H = 40;
  fs::create_directories(gRoot / "Flags");
  int id = 0;
  for (const Flag& f : flags) {
    std::vector<uint8_t> pixels(W * H * 3);
    for (int y = 0; y < H; ++y) {
      for (int x = 0; x < W; ++x) {
        const int band = f.vertical ? x * 3 / W : y * 3 / H;
        Rgb c = band == 0 ? f.a : band == 1 ? f.b : f.c;
        const double dx = x - W / 2.0 + 0.5, dy = y - H / 2.0 + 0.5;
        if (f.disc && dx * dx + dy * dy < 64) c = band == 1 ? f.a : f.b;
        uint8_t* p = &pixels[(y * W + x) * 3];
        p[0] = static_cast<uint8_t>(c.r * 255 + 0.5);
        p[1] = static_cast<uint8_t>(c.g * 255 + 0.5);
        p[2] = static_cast<uint8_t>(c.b * 255 + 0.5);
      }
    }
    const std::string picture = std::string("Flags/") + f.name;
    stbi_write_png((gRoot / (picture + ".png")).string().c_str(), W, H, 3, pixels.data(), W * 3);
    Save("Game/Flags/" + std::to_string(id++) + "_" + f.name, {{"sprite", picture + ".png"}});
  }
}

void WriteFactory() {
  const char* effects[][2] = {{"buttonClick", "ButtonClick"},
                              {"start", "Start"},
                              {"win", "Win"},
                              {"lose", "Lose"},
                              {"jump", "Jump"},
                              {"goal", "Goal"},
                              {"ballPoof", "BallPoof"},
                              {"ballHit", "BallHit"},
                              {"glassCracking", "GlassCracking"},
                              {"glassBreaking", "GlassBreaking"},
                              {"dynamite", "Dynamite"},
                              {"multiplyReward", "MultiplyReward"},
                              {"claimGems", "ClaimGems"},
                              {"luckySpin", "LuckySpin"},
                              {"emptyReward", "EmptyReward"},
                              {"openChest", "OpenChest"}};
  json sounds = json::object();
  for (auto& e : effects) sounds[e[0]] = std::string("Sounds/Effects/") + e[1];
  json factory = {{"version", 1},
                  {"soundEffects", sounds},
                  {"hudPrefab", "Gameplay/Hud"},
                  {"playerNames", {"Ace",  "Bea",  "Caz", "Dot",  "Eli", "Fin", "Gus",  "Hana",
                                   "Ivo",  "Jazz", "Kit", "Lulu", "Max", "Nia", "Ozzy", "Pip",
                                   "Quin", "Rex",  "Sol", "Tia",  "Uma", "Vic", "Wes",  "Zoe"}}};
  Save("Configs/PimFactory", factory);
}

// ---------------------------------------------------------------------------------------------
// Levels

struct Draw {
  uint32_t state;
  int operator()(int n) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>((state >> 8) % static_cast<uint32_t>(n));
  }
};

json Pair(int x, int y) {
  return {{"x", x}, {"y", y}};
}

void WriteLevels() {
  Draw draw{20261222};
  for (int i = 0; i < 30; ++i) {
    // Three segments at first, one more every third level, ten at most; the early levels are
    // mostly open ground, the later ones mostly obstacles.
    const int count = std::min(3 + i / 3, 10);
    json pairs = json::array();
    for (int k = 0; k < count; ++k) {
      int segment = i < 2 ? 0 : draw(i < 6 ? 2 : 4);
      pairs.push_back(Pair(segment, draw(3)));
    }
    char name[32];
    std::snprintf(name, sizeof name, "%02d_Level", i);
    Save(std::string("Game/Levels/") + name, {{"reward", 0}, {"segments", pairs}});
  }
  for (int i = 0; i < 10; ++i) {
    // Challenges lean on the gap (its death zone) and the glass.
    const int count = 4 + i / 2;
    json pairs = json::array();
    for (int k = 0; k < count; ++k) {
      const int pick = draw(6);
      const int segment = pick < 3 ? 3 : pick < 5 ? 2 : 1;
      pairs.push_back(Pair(segment, draw(3)));
    }
    char name[32];
    std::snprintf(name, sizeof name, "%02d_Challenge", i);
    Save(std::string("Game/Challenges/") + name, {{"reward", 50 + 25 * i}, {"segments", pairs}});
  }
}

bool ReadLayers() {
  std::ifstream in(gRoot / "Configs/PhysicsSettings.json");
  if (!in) return false;
  json settings = json::parse(in, nullptr, false, true);
  if (settings.is_discarded() || !settings["layers"].is_array()) return false;
  int number = 0;
  for (const json& name : settings["layers"]) {
    if (name.is_string() && !name.get<std::string>().empty()) gLayers[name] = number;
    ++number;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  gRoot = argc > 1 ? fs::path(argv[1]) : fs::path("assets/Resources");
  if (!ReadLayers()) {
    std::fprintf(stderr, "contentgen: cannot read the layers of %s\n",
                 (gRoot / "Configs/PhysicsSettings.json").string().c_str());
    return 1;
  }
  WriteFactory();
  WriteHud();
  WriteEffects();
  WriteCharacters();
  WriteBalls();
  WriteTrampolines();
  WriteBaskets();
  for (int t = 0; t < static_cast<int>(kThemes.size()); ++t) WriteSegments(t);
  WriteFlags();
  WriteLevels();
  std::printf("contentgen: wrote %d assets under %s\n", gFiles, gRoot.string().c_str());
  return 0;
}
