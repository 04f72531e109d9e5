// The destruction effects, the racer's label and the factory asset.
#include "Content.h"
#include "gameplay/Hud.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace contentgen {

namespace {

// An effect that goes off once: `count` particles leave together from a small sphere at `speed`,
// then fall under gravity.
json Burst(const std::string& name, Rgb color, int count, double speed, double size) {
  json fx = Node(name);
  // With rateOverTime at 0, the single burst at time 0 is the only source of particles. They live
  // 0.8, so they are gone within the duration of 1. json::array is spelt out because bare braces
  // round a single json value can be read as that value instead of a one-element list.
  Components(fx).push_back(Comp<ss::ParticleSystem>(
      {{"duration", 1},
       {"looping", false},
       {"playOnAwake", true},
       {"startLifetime", 0.8},
       {"startSpeed", speed},
       {"startSize", size},
       {"startColor", Col(color)},
       {"gravityModifier", 1},
       {"rateOverTime", 0},
       {"bursts", json::array({Rec<ss::ParticleBurst>(
                      {{"time", 0}, {"count", count}, {"cycles", 1}, {"interval", 0.1}})})},
       {"shape", Enum(ss::ParticleShape::Sphere)},
       {"shapeRadius", 0.3}}));
  return fx;
}

}  // namespace

// The numbers after each colour are count, speed and size. Speed times the lifetime of 0.8 gives
// the rough reach before gravity: 1.6 for Puff, 5.6 for Blast. Puff and Shards give an alpha as a
// fourth colour value; the other two take the default of 1.
void WriteEffects() {
  Save("Effects/Puff", Burst("Puff", {0.85, 0.8, 0.7, 0.8}, 12, 2, 0.3));
  Save("Effects/Shards", Burst("Shards", {0.75, 0.9, 1.0, 0.9}, 30, 4, 0.15));
  Save("Effects/Blast", Burst("Blast", {1.0, 0.55, 0.1}, 50, 7, 0.4));
  Save("Effects/Splinters", Burst("Splinters", {0.55, 0.4, 0.25}, 24, 4, 0.2));
}

// The racer's label: a world-space canvas a hundredth of a unit per pixel, above the racer.
void WriteHud() {
  // The scale sits on the root, so everything below it is laid out in pixels: the 260 by 70 canvas
  // comes out 2.6 by 0.7 units.
  json hud = Node("Hud", V3(0, 2.3, 0), nullptr, V3(0.01, 0.01, 0.01));
  // Each reference is a path of child names, then a colon and the component's type. Renaming
  // Canvas, Flag or Name below means changing it here too.
  Components(hud).push_back(
      Comp<ss::Hud>({{"flagImage", "@Canvas/Flag:Image"}, {"nameLabel", "@Canvas/Name:Text"}}));
  json canvas = {{"name", "Canvas"}, {"rect", {{"sizeDelta", {{"x", 260}, {"y", 70}}}}}};
  Components(canvas).push_back(
      Comp<ss::Canvas>({{"renderMode", Enum(ss::CanvasRenderMode::WorldSpace)}}));
  // Measured from the canvas's middle, the flag covers x from -125 to -65 and the name plate from
  // -65 to 125. They meet without overlapping and leave 5 pixels free at either end of the 260, so
  // a change to one width or position calls for a change to the other.
  Children(canvas).push_back(
      {{"name", "Flag"},
       {"rect",
        {{"anchoredPosition", {{"x", -95}, {"y", 0}}}, {"sizeDelta", {{"x", 60}, {"y", 40}}}}},
       {"components", json::array({Comp<ss::Image>({{"raycastTarget", false}})})}});
  Children(canvas).push_back(
      {{"name", "Name"},
       {"rect",
        {{"anchoredPosition", {{"x", 30}, {"y", 0}}}, {"sizeDelta", {{"x", 190}, {"y", 56}}}}},
       // A dark plate under the name, so it reads over any sky.
       {"components",
        json::array(
            {Comp<ss::Image>({{"color", Col({0.05, 0.07, 0.12, 0.55})}, {"raycastTarget", false}}),
             Comp<ss::Text>({{"text", ""},
                             {"fontSize", 40},
                             {"alignment", Enum(ss::TextAnchor::MiddleCenter)},
                             {"raycastTarget", false}})})}});
  Children(hud).push_back(std::move(canvas));
  // WriteFactory gives this same path as hudPrefab, so the two have to change together.
  Save("Gameplay/Hud", hud);
}

// The record is plain json and does not pass through Rec, so its key names are not checked against
// a type's fields.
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
  // Turns each pair into a key and a path without an extension, such as buttonClick to
  // "Sounds/Effects/ButtonClick". Only the path is written; the sound itself is not looked for.
  for (auto& e : effects) sounds[e[0]] = std::string("Sounds/Effects/") + e[1];
  json factory = {{"version", 1},
                  {"soundEffects", sounds},
                  {"hudPrefab", "Gameplay/Hud"},
                  {"playerNames", {"Ace",  "Bea",  "Caz", "Dot",  "Eli", "Fin", "Gus",  "Hana",
                                   "Ivo",  "Jazz", "Kit", "Lulu", "Max", "Nia", "Ozzy", "Pip",
                                   "Quin", "Rex",  "Sol", "Tia",  "Uma", "Vic", "Wes",  "Zoe"}}};
  Save("Configs/PimFactory", factory);
}
}  // namespace contentgen
