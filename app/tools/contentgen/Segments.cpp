// The three themes' segment templates: open ground, a row of crates, a glass pane, a gap
// with dynamite among crates, baskets that slide from side to side, a bar spinning in the
// ball's path, bumpers before and behind the basket, cracked mats that break after one hop, and
// the End with its podium.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Content.h"
#include "gameplay/Bumper.h"
#include "gameplay/CrackedMat.h"
#include "gameplay/Dynamite.h"
#include "gameplay/EffectOnDestroy.h"
#include "gameplay/Glass.h"
#include "gameplay/Segment.h"
#include "gameplay/SlidingBasket.h"
#include "gameplay/SpinningBar.h"
#include "gameplay/ThemeSky.h"
#include "platform/anim/Animation.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace contentgen {

namespace {

struct Theme {
  std::string name;
  Rgb ground, groundEdge, accent, block, decoration, decorationTop, pit;
  std::string decorationMesh;
  Rgb sky;  // the camera's background while a level of the theme stands
};

// clang-format off
const std::vector<Theme> kThemes = {
    //        ground              edge                accent              block
    //        decoration          decoration top      pit                 mesh       sky
    {"Park",   {0.36, 0.7, 0.32},  {0.45, 0.32, 0.2},  {0.95, 0.8, 0.25},  {0.72, 0.5, 0.28},
               {0.45, 0.3, 0.18},  {0.2, 0.55, 0.25},  {0.15, 0.3, 0.6},   "Sphere",  {0.33, 0.67, 0.98}},
    {"Desert", {0.9, 0.78, 0.52},  {0.75, 0.55, 0.35}, {0.85, 0.35, 0.2},  {0.6, 0.42, 0.25},
               {0.3, 0.6, 0.3},    {0.35, 0.68, 0.35}, {0.85, 0.3, 0.1},   "Capsule", {0.98, 0.62, 0.35}},
    {"Ice",    {0.85, 0.93, 1.0},  {0.55, 0.7, 0.85},  {0.3, 0.55, 0.95},  {0.6, 0.8, 0.95},
               {0.75, 0.88, 0.98}, {0.95, 0.98, 1.0},  {0.05, 0.15, 0.35}, "Cube",    {0.45, 0.5, 0.88}},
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
      Comp<ss::Rigidbody>({{"mass", 1},
                           {"useGravity", true},
                           {"constraints", Enum(ss::RigidbodyConstraints::FreezeAll)}}));
  Components(block).push_back(
      Comp<ss::EffectOnDestroy>({{"effectPrefab", "Effects/Puff"}, {"destroyDelay", 2}}));
  return block;
}

// Three crack stages, intact first; the later ones are shown as the pane takes hits.
json GlassPane(const std::string& name, json position, double width) {
  json glass = Node(name, std::move(position), nullptr, V3(width, 2.4, 0.15));
  glass["layer"] = Layer("Glass");
  BoxCollider(glass);
  Components(glass).push_back(
      Comp<ss::EffectOnDestroy>({{"effectPrefab", "Effects/Shards"}, {"destroyDelay", 2}}));
  const Rgb stages[] = {{0.7, 0.9, 1.0, 0.45}, {0.75, 0.85, 0.95, 0.6}, {0.85, 0.85, 0.9, 0.75}};
  for (int i = 0; i < 3; ++i) {
    json stage = Part("Stage" + std::to_string(i), "Cube", stages[i], V3(0, 0, 0), V3(1, 1, 1));
    if (i > 0) stage["active"] = false;
    Children(glass).push_back(std::move(stage));
  }
  // The pane sits at the top of its segment, so its stages are named from there.
  json visuals = json::array();
  for (int i = 0; i < 3; ++i) visuals.push_back("@" + name + "/Stage" + std::to_string(i));
  Components(glass).push_back(Comp<ss::Glass>({{"visuals", visuals}}));
  return glass;
}

json Dynamite(const std::string& name, json position) {
  json d = Node(name, std::move(position), nullptr, V3(0.3, 0.55, 0.3));
  d["layer"] = Layer("Dynamite");
  Shape(d, "Cylinder", {0.85, 0.12, 0.1});
  BoxCollider(d);
  Components(d).push_back(
      Comp<ss::EffectOnDestroy>({{"effectPrefab", "Effects/Blast"}, {"destroyDelay", 3}}));
  // Throws from 2.3 to 2.9 above the touch point (of a bounce 3 high) hit the stick.
  Components(d).push_back(Comp<ss::Dynamite>({{"hitPhase", 1.05}}));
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
// `bestPhase`: the moment of the bounce that dunks best past the obstacles, `earliestPhase`
// the earliest that still dunks with a little to spare (0: none).
json SegmentBase(const std::string& name, double length = kLength, double bestPhase = 0,
                 double earliestPhase = 0) {
  json s = Node(name);
  Components(s).push_back(Comp<ss::Segment>({{"trampoline", "@Trampolines"},
                                             {"basket", "@Baskets"},
                                             {"next", "@Next"},
                                             {"gemParticle", nullptr},
                                             {"isEnd", false},
                                             {"bestPhase", bestPhase},
                                             {"earliestPhase", earliestPhase}}));
  Children(s).push_back(Node("Trampolines", V3(0, 0, kTrampolineZ)));
  Children(s).push_back(Node("Baskets", V3(0, kBasketY, kBasketZ)));
  Children(s).push_back(Node("Next", V3(0, 0, length)));
  return s;
}

// The object of a template's children named `name`.
json& Child(json& node, const std::string& name) {
  for (json& child : Children(node))
    if (child.value("name", "") == name) return child;
  std::fprintf(stderr, "contentgen: %s has no child %s\n", node.value("name", "").c_str(),
               name.c_str());
  std::exit(1);
}

// Open ground whose baskets slide from side to side across their lanes on a rail at the
// baskets' feet: a throw is timed for where the basket will be when the ball comes down. Each
// theme slides at its own pace, the Ice quickest.
void WriteSlidingBasket(const Theme& theme, int t, const std::string& folder) {
  const std::string name = "4_" + theme.name + "Slide";
  json slide = SegmentBase(name);
  const double periods[] = {4.6, 4.2, 3.8};
  Components(Child(slide, "Baskets"))
      .push_back(Comp<ss::SlidingBasket>(
          {{"amplitude", 0.8}, {"period", periods[t % 3]}, {"phase", 0}, {"reach", 0.5}}));
  Children(slide).push_back(Ground(theme, "Ground", 0, kLength));
  Children(slide).push_back(Decorations(theme, t + 4));
  // The rail the poles run on, with a stop at each end where the slide turns.
  json rail = Node("Rail", V3(0, 0, kBasketZ + 0.9));
  Children(rail).push_back(Part("Track", "Cube", theme.accent, V3(0, 0.06, 0), V3(5.4, 0.12, 0.3)));
  for (int side = -1; side <= 1; side += 2)
    Children(rail).push_back(Part(side < 0 ? "StopLeft" : "StopRight", "Cube", theme.groundEdge,
                                  V3(side * 2.8, 0.2, 0), V3(0.25, 0.4, 0.45)));
  Children(slide).push_back(std::move(rail));
  Save(folder + name, slide);
}

// Open ground with a bar turning in the ball's path between the trampolines and the baskets:
// it turns about a hub hung from a gantry behind it, in the plane across the track, and its
// arms sweep down through the heights a dunking throw passes at that point. A ball that meets it
// is knocked away; a throw made when an arm has just gone by passes. Each theme turns at its
// own pace, the Ice quickest.
void WriteSpinningBar(const Theme& theme, int t, const std::string& folder) {
  const std::string name = "5_" + theme.name + "Spin";
  // A little ahead of the racer, where a rising ball passes 5.3 to 6 high on its way to the
  // basket: the bar's lower sweep is in full view in front of the racer.
  constexpr double kBarZ = 3.5, kHubY = 8.4, kLengthOfBar = 6.6, kWidth = 0.7, kDepth = 0.5;
  constexpr double kBeamY = kHubY + kLengthOfBar / 2 + 0.5;
  json spin = SegmentBase(name);
  Children(spin).push_back(Ground(theme, "Ground", 0, kLength));
  Children(spin).push_back(Decorations(theme, t + 5));
  // The gantry behind the bar's plane: two posts beside the track, a beam across above the
  // bar's reach, and a hanger down to the axle of the hub.
  json gantry = Node("Gantry", V3(0, 0, kBarZ + 0.6));
  for (int side = -1; side <= 1; side += 2)
    Children(gantry).push_back(Part(side < 0 ? "PostLeft" : "PostRight", "Cube", theme.groundEdge,
                                    V3(side * 3.6, kBeamY / 2, 0), V3(0.35, kBeamY, 0.35)));
  Children(gantry).push_back(
      Part("Beam", "Cube", theme.groundEdge, V3(0, kBeamY, 0), V3(7.5, 0.35, 0.35)));
  Children(gantry).push_back(Part("Hanger", "Cube", theme.groundEdge,
                                  V3(0, (kBeamY + kHubY) / 2, 0), V3(0.3, kBeamY - kHubY, 0.3)));
  Children(gantry).push_back(Part("Axle", "Cylinder", {0.3, 0.3, 0.32}, V3(0, kHubY, -0.3),
                                  V3(0.25, 0.3, 0.25), V3(90, 0, 0)));
  Children(spin).push_back(std::move(gantry));
  const double speeds[] = {2.2, 2.4, 2.6};
  json bar = Node("Bar", V3(0, kHubY, kBarZ));
  bar["layer"] = Layer("Obstacle");
  BoxCollider(bar, false, V3(kLengthOfBar, kWidth, kDepth));
  Components(bar).push_back(
      Comp<ss::Rigidbody>({{"mass", 1}, {"useGravity", false}, {"isKinematic", true}}));
  Components(bar).push_back(Comp<ss::SpinningBar>(
      {{"speed", speeds[t % 3]}, {"angle", 0.6 * t}, {"knock", 6}, {"clearance", 0.35}}));
  Children(bar).push_back(
      Part("Arm", "Cube", theme.accent, V3(0, 0, 0), V3(kLengthOfBar, kWidth, kDepth)));
  // Bands near the tips, so the sweep reads at a glance, and the hub.
  for (int side = -1; side <= 1; side += 2)
    Children(bar).push_back(Part(side < 0 ? "TipLeft" : "TipRight", "Cube", {0.97, 0.97, 0.95},
                                 V3(side * (kLengthOfBar / 2 - 0.45), 0, 0),
                                 V3(0.3, kWidth + 0.04, kDepth + 0.04)));
  Children(bar).push_back(
      Part("Hub", "Cylinder", theme.groundEdge, V3(0, 0, 0), V3(0.6, 0.32, 0.6), V3(90, 0, 0)));
  Children(spin).push_back(std::move(bar));
  Save(folder + name, spin);
}

// The bumpers' colours of each theme (cap, ring, post), bright against its sky and ground.
struct BumperLook {
  Rgb cap, ring, post;
};
const BumperLook kBumperLooks[] = {
    {{0.95, 0.25, 0.3}, {1.0, 1.0, 1.0}, {0.3, 0.3, 0.35}},    // Park: fairground red
    {{0.1, 0.62, 0.68}, {0.98, 0.92, 0.7}, {0.45, 0.3, 0.2}},  // Desert: turquoise
    {{0.92, 0.3, 0.62}, {1.0, 1.0, 1.0}, {0.35, 0.45, 0.6}}};  // Ice: aurora pink

// A round bumper on a post from the ground: the head (its collider, on the Obstacle layer) at
// `at`, `radius` round, kicking balls off by `kick`; its cap pops at every kick. `path` is the
// head's path from the top of the segment, which its animator reference needs.
json BumperHead(const BumperLook& look, const std::string& name, const std::string& path, double x,
                double y, double z, double radius, double kick) {
  json head = Node(name, V3(x, y, z), nullptr, V3(2 * radius, 2 * radius, 2 * radius));
  head["layer"] = Layer("Obstacle");
  Components(head).push_back(Comp<ss::SphereCollider>({{"isTrigger", false}, {"radius", 0.5}}));
  std::vector<json> curves;
  for (const char* axis : {"x", "y", "z"})
    curves.push_back(
        Curve("Cap", std::string("localScale.") + axis, {Key(0, 1), Key(0.07, 1.3), Key(0.25, 1)}));
  Components(head).push_back(
      Comp<ss::Animation>({{"clip", "Pop"},
                           {"clips", {Clip("Pop", 0.25, ss::WrapMode::Once, std::move(curves))}},
                           {"playAutomatically", false}}));
  Components(head).push_back(Comp<ss::Bumper>({{"kick", kick}, {"animator", "@" + path}}));
  json cap = Part("Cap", "Sphere", look.cap, V3(0, 0, 0), V3(1, 1, 1));
  // A ring round the cap, facing the racers, so the bumper reads as one from behind.
  Children(cap).push_back(
      Part("Ring", "Torus", look.ring, V3(0, 0, 0), V3(1.02, 1.02, 1.02), V3(90, 0, 0)));
  Children(head).push_back(std::move(cap));
  return head;
}

json BumperPost(const BumperLook& look, const std::string& name, double x, double top, double z) {
  return Part(name, "Cylinder", look.post, V3(x, top / 2, z), V3(0.14, top / 2, 0.14));
}

// Bumpers in each lane's path: one before the basket takes the throws from the middle of the
// bounce (a throw from a little later goes over it), one behind the basket banks the throws
// from near the top of the bounce back into it. A column on each side's lane and one in the
// middle for a racer alone, as the gap's crates stand.
json BumperSegment(const Theme& theme, int t) {
  constexpr double kFrontZ = 6, kFrontY = 7.86, kFrontRadius = 0.3;
  constexpr double kBackZ = 9.8, kBackY = 9.3, kBackRadius = 0.45;
  constexpr double kKick = 3;
  const BumperLook& look = kBumperLooks[t % 3];
  // Over the front bumper from phase 0.54 to 0.75 of the bounce; a bank shot off the back one
  // from 0.9 to 1.05.
  json segment = SegmentBase("6_" + theme.name + "Bumpers", kLength, 0.65, 0.59);
  Children(segment).push_back(Ground(theme, "Ground", 0, kLength));
  Children(segment).push_back(Decorations(theme, t + 4));
  json bumpers = Node("Bumpers");
  for (int side = -1; side <= 1; ++side) {
    const std::string column = side < 0 ? "Left" : side > 0 ? "Right" : "Middle";
    Children(bumpers).push_back(BumperHead(look, column + "Front", "Bumpers/" + column + "Front",
                                           side, kFrontY, kFrontZ, kFrontRadius, kKick));
    Children(bumpers).push_back(
        BumperPost(look, column + "FrontPost", side, kFrontY - kFrontRadius, kFrontZ));
    Children(bumpers).push_back(BumperHead(look, column + "Back", "Bumpers/" + column + "Back",
                                           side, kBackY, kBackZ, kBackRadius, kKick));
    Children(bumpers).push_back(
        BumperPost(look, column + "BackPost", side, kBackY - kBackRadius, kBackZ));
  }
  Children(segment).push_back(std::move(bumpers));
  return segment;
}

// The crack drawn over every lane's mat: jagged dark splits on a halo of the theme's accent,
// so it shows on a mat of any colour. It is copied under the mat, so it is sized in the mat's
// own units (a mat is 1 across, its top at 1 up) and squashes with the mat's bounce.
json Crack(const Theme& theme) {
  json crack = Node("Crack", V3(0, 1, 0));
  crack["active"] = false;
  struct Split {
    double x, z, length, turn;
  };
  // Two broken lines across the mat and a short branch off each.
  const Split splits[] = {{-0.2, 0.04, 0.42, 18},
                          {0.16, -0.03, 0.4, -32},
                          {0.36, 0.1, 0.2, 12},
                          {0.02, 0.2, 0.32, 78},
                          {-0.04, -0.24, 0.3, 112}};
  int i = 0;
  for (const Split& s : splits) {
    const std::string n = std::to_string(i++);
    const json euler = V3(0, s.turn, 0);
    Children(crack).push_back(Part("Halo" + n, "Cube", theme.accent, V3(s.x, -0.05, s.z),
                                   V3(s.length + 0.06, 0.3, 0.13), euler));
    Children(crack).push_back(Part("Split" + n, "Cube", {0.1, 0.07, 0.06}, V3(s.x, 0.05, s.z),
                                   V3(s.length, 0.3, 0.05), euler));
  }
  return crack;
}

// Open ground whose mats are cracked: each carries its racer one hop, then breaks, and a racer
// that has not dunked by then flies on without the basket.
json CrackedSegment(const Theme& theme, int t) {
  json segment = SegmentBase("7_" + theme.name + "Cracked");
  Components(segment).push_back(Comp<ss::CrackedMat>(
      {{"hops", 1}, {"crack", "@Crack"}, {"breakEffect", "Effects/Splinters"}}));
  Children(segment).push_back(Ground(theme, "Ground", 0, kLength));
  Children(segment).push_back(Decorations(theme, t + 5));
  Children(segment).push_back(Crack(theme));
  return segment;
}

}  // namespace

int ThemeCount() {
  return static_cast<int>(kThemes.size());
}

void WriteSegments(int t) {
  const Theme& theme = kThemes[t];
  const std::string folder = "Game/Segments/Theme_" + std::to_string(t) + "/";

  json open = SegmentBase("0_" + theme.name + "Open");
  Children(open).push_back(Ground(theme, "Ground", 0, kLength));
  Children(open).push_back(Decorations(theme, t));
  Save(folder + "0_" + theme.name + "Open", open);

  // A floating row of crates in the way of the lower throws that dunk on open ground: only a
  // throw from higher in the bounce passes over it, until a low throw knocks its lane's crate
  // away. The Park's rows, where the crates are first met, hang lower (a wider band) than the
  // other themes'.
  const double crateY = t == 0 ? 7.05 : 7.3;
  json crates = SegmentBase("1_" + theme.name + "Crates", kLength, t == 0 ? 0.62 : 0.67,
                            t == 0 ? 0.58 : 0.66);
  Children(crates).push_back(Ground(theme, "Ground", 0, kLength));
  Children(crates).push_back(Decorations(theme, t + 1));
  json row = Node("Crates", V3(0, 0, 0));
  for (int i = 0; i < 5; ++i)
    Children(row).push_back(
        Block(theme, "Crate" + std::to_string(i), V3(-1.6 + 0.8 * i, crateY, 5.6)));
  for (int i = 0; i < 3; ++i)
    Children(row).push_back(
        Block(theme, "Stack" + std::to_string(i), V3(-2.8, 0.4 + 0.8 * i, 10.5)));
  Children(crates).push_back(std::move(row));
  Save(folder + "1_" + theme.name + "Crates", crates);

  // A tall glass pane across both lanes in the way of the higher throws that dunk on open
  // ground: only a throw from low in the bounce passes under it, until three hits (anyone's)
  // break it. Tall, so that no throw grazes its top edge on the way to the basket. The Ice
  // theme's hangs lower (a narrower band) than the others'.
  const double paneBottom = t == 2 ? 8.75 : 8.95;
  json glass = SegmentBase("2_" + theme.name + "Glass", kLength, t == 2 ? 0.38 : 0.42, 0.34);
  Children(glass).push_back(Ground(theme, "Ground", 0, kLength));
  Children(glass).push_back(Decorations(theme, t + 2));
  Children(glass).push_back(GlassPane("Glass", V3(0, paneBottom + 1.2, 6.8), 4.2));
  Children(glass).push_back(Block(theme, "Pillar", V3(-2.6, 0.5, 11.5), 1.0));
  Save(folder + "2_" + theme.name + "Glass", glass);

  // A longer segment whose ground stops where most missed throws come down: in a challenge a
  // ball that falls into the gap's death zone loses the run. Each lane's basket is walled off
  // by two crates across every throw that would dunk, with a stick of dynamite on top: a
  // throw from high in the bounce sets it off and clears the wall at once, an ordinary throw
  // knocks one crate away at a time.
  constexpr double kGapFrom = 13.8, kGapLength = 16.5;
  json gap = SegmentBase("3_" + theme.name + "Gap", kGapLength);
  Children(gap).push_back(Ground(theme, "Ground", 0, kGapFrom));
  Children(gap).push_back(DeathZone(theme, kGapFrom, kGapLength));
  Children(gap).push_back(Decorations(theme, t + 3));
  json cluster = Node("Cluster", V3(0, 7.3, 5.4));
  // A column on each side's lane and one in the middle for a racer alone.
  for (int side = -1; side <= 1; ++side) {
    const std::string column = side < 0 ? "Left" : side > 0 ? "Right" : "Middle";
    Children(cluster).push_back(Block(theme, column + "Low", V3(side, 0, 0), 0.7));
    Children(cluster).push_back(Block(theme, column + "High", V3(side, 0.7, 0), 0.7));
    Children(cluster).push_back(Dynamite(column + "Dynamite", V3(side, 1.5, 0)));
  }
  Children(gap).push_back(std::move(cluster));
  Save(folder + "3_" + theme.name + "Gap", gap);

  Save(folder + "6_" + theme.name + "Bumpers", BumperSegment(theme, t));
  Save(folder + "7_" + theme.name + "Cracked", CrackedSegment(theme, t));

  WriteSlidingBasket(theme, t, folder);
  WriteSpinningBar(theme, t, folder);

  // The finish: a podium of four places (first in the middle, highest), an arch, and the gem
  // burst for a won challenge. Loaded by its path, so it needs no id.
  json end = Node("End");
  end["$index"] = {{"byPath", true}};
  Components(end).push_back(Comp<ss::Segment>({{"trampoline", nullptr},
                                               {"basket", nullptr},
                                               {"next", "@Next"},
                                               {"gemParticle", "@Gems"},
                                               {"isEnd", true},
                                               {"rankPlaces",
                                                {"@Podium/First/Place", "@Podium/Second/Place",
                                                 "@Podium/Third/Place", "@Podium/Fourth/Place"}}}));
  Components(end).push_back(Comp<ss::ThemeSky>({{"color", Col(theme.sky)}}));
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
  Components(gems).push_back(Comp<ss::ParticleSystem>(
      {{"duration", 1.5},
       {"looping", false},
       {"playOnAwake", false},
       {"startLifetime", 1.4},
       {"startSpeed", 6},
       {"startSize", 0.25},
       {"startColor", Col({0.3, 0.9, 1.0})},
       {"gravityModifier", 1},
       {"rateOverTime", 0},
       {"bursts", json::array({Rec<ss::ParticleBurst>(
                      {{"time", 0}, {"count", 40}, {"cycles", 1}, {"interval", 0.1}})})},
       {"shape", Enum(ss::ParticleShape::Cone)},
       {"shapeAngle", 35},
       {"shapeRadius", 0.5}}));
  Children(end).push_back(std::move(gems));
  Children(end).push_back(Node("Next", V3(0, 0, kLength)));
  Save(folder + "End", end);
}
}  // namespace contentgen
