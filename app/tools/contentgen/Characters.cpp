// The characters: a body, a head of its own shape, arms, and their animation clips.
#include "Content.h"
#include "gameplay/Player.h"
#include "gameplay/PlayerMovement.h"
#include "platform/anim/Animation.h"
#include "ui/SimpleAnimation.h"

namespace contentgen {

namespace {

// One row of the table in WriteCharacters. headMesh is the mesh name handed to Part for the head,
// and limbs colours both arms and, in HeadWear, most of what sits on the head.
struct Character {
  const char* name;
  Rgb body, head, limbs;
  const char* headMesh;
};

// `clip` holding the whole model upright: every turn of the model that the clip does not
// animate itself is kept at 0, so a flip cut short by the next clip does not stay in the pose.
json Upright(json clip) {
  const double length = clip["length"];
  json curves = json::array();
  for (const char* axis : {"localEulerAngles.x", "localEulerAngles.y", "localEulerAngles.z"}) {
    bool animated = false;
    for (const json& curve : clip["curves"])
      animated = animated || (curve["path"] == "" && curve["property"] == axis);
    if (!animated) curves.push_back(Curve("", axis, {Key(0, 0), Key(length, 0)}));
  }
  for (json& curve : clip["curves"]) curves.push_back(std::move(curve));
  clip["curves"] = std::move(curves);
  return clip;
}

// Two eyes on the front of a head (in the head's own frame, the head 1 across).
std::vector<json> Eyes() {
  std::vector<json> eyes;
  for (double side : {-0.2, 0.2}) {
    json eye = Part(side < 0 ? "EyeL" : "EyeR", "Sphere", {1, 1, 1}, V3(side, 0.08, 0.44),
                    V3(0.28, 0.32, 0.2));
    Children(eye).push_back(
        Part("Pupil", "Sphere", {0.08, 0.08, 0.12}, V3(0, -0.05, 0.38), V3(0.55, 0.55, 0.5)));
    eyes.push_back(std::move(eye));
  }
  return eyes;
}

// Clips of a character, driving its Model's parts. Ids 1 (holding) and 2 (throwing) are what
// the racer plays by id; groups 1 to 5 are bouncing, flying, flying to the podium, finishing
// first and finishing later.
json CharacterAnimations() {
  std::vector<json> clips = {
      Clip("Hold", 0.2, ss::WrapMode::Once,
           {Curve("ArmR", "localEulerAngles.x", {Key(0, 0), Key(0.2, -150)})}),
      Clip("Throw", 0.35, ss::WrapMode::Once,
           {Curve("ArmR", "localEulerAngles.x", {Key(0, -150), Key(0.12, -190), Key(0.35, -20)})}),
      Upright(
          Clip("Bounce", 0.8, ss::WrapMode::Loop,
               {Curve("Body", "localScale.y", {Key(0, 1), Key(0.4, 0.9), Key(0.8, 1)}),
                Curve("ArmL", "localEulerAngles.z", {Key(0, 10), Key(0.4, 35), Key(0.8, 10)})})),
      Upright(
          Clip("Wave", 0.8, ss::WrapMode::Loop,
               {Curve("ArmL", "localEulerAngles.z",
                      {Key(0, 20), Key(0.2, 150), Key(0.4, 110), Key(0.6, 150), Key(0.8, 20)})})),
      Clip("Tuck", 1.0, ss::WrapMode::Once,
           {Curve("", "localEulerAngles.x", {Key(0, 0), Key(1, 360)})}),
      Clip("Glide", 1.0, ss::WrapMode::Once,
           {Curve("ArmL", "localEulerAngles.z", {Key(0, 10), Key(0.3, 90), Key(1, 80)}),
            Curve("", "localEulerAngles.z", {Key(0, 0), Key(0.5, -12), Key(1, 0)})}),
      Upright(Clip("Spin", 1.0, ss::WrapMode::Once,
                   {Curve("", "localEulerAngles.y", {Key(0, 0), Key(1, 360)})})),
      Upright(
          Clip("Cheer", 0.6, ss::WrapMode::Loop,
               {Curve("ArmL", "localEulerAngles.z", {Key(0, 160), Key(0.3, 120), Key(0.6, 160)}),
                Curve("ArmR", "localEulerAngles.x", {Key(0, -160), Key(0.3, -120), Key(0.6, -160)}),
                Curve("", "localPosition.y", {Key(0, 0), Key(0.3, 0.4), Key(0.6, 0)})})),
      Upright(Clip("Sad", 1.0, ss::WrapMode::Once,
                   {Curve("Head", "localEulerAngles.x", {Key(0, 0), Key(1, 25)})})),
  };
  return clips;
}

json AnimationList() {
  struct Entry {
    const char* name;
    int id, group, chance;
  };
  // Columns are name, id, group, chance. Each name must match a clip title in CharacterAnimations.
  // Hold and Throw have group 0, outside groups 1 to 5, since they are played by id. Group 1 holds
  // Bounce with chance 3 and Wave with chance 1.
  const Entry entries[] = {{"Hold", 1, 0, 1}, {"Throw", 2, 0, 1}, {"Bounce", 3, 1, 3},
                           {"Wave", 4, 1, 1}, {"Tuck", 5, 2, 1},  {"Glide", 6, 2, 1},
                           {"Spin", 7, 3, 1}, {"Cheer", 8, 4, 1}, {"Sad", 9, 5, 1}};
  json list = json::array();
  for (const Entry& e : entries)
    list.push_back(Rec<ss::SimpleAnimation::AnimationData>({{"title", e.name},
                                                            {"name", e.name},
                                                            {"clip", ""},
                                                            {"id", e.id},
                                                            {"group", e.group},
                                                            {"chance", e.chance}}));
  return list;
}

// What sits on each character's head (in the head's own frame, the head 1 across), so the
// characters differ in outline and not only in colour.
std::vector<json> HeadWear(const std::string& character, Rgb limbs) {
  const Rgb white{0.97, 0.97, 0.97}, dark{0.15, 0.15, 0.18};
  // Matching is by the exact name in the WriteCharacters table, so renaming a character there
  // without changing it here leaves the head bare.
  if (character == "Rookie")  // a headband
    return {Part("Band", "Torus", limbs, V3(0, 0.2, 0), V3(1.05, 1.05, 1.05))};
  if (character == "Skater")  // a cap with its peak forward
    return {Part("Cap", "Sphere", limbs, V3(0, 0.25, 0), V3(1.02, 0.6, 1.02)),
            Part("Peak", "Cube", limbs, V3(0, 0.25, 0.5), V3(0.7, 0.06, 0.45))};
  if (character == "Robot")  // an antenna with a light
    return {Part("Antenna", "Cylinder", dark, V3(0, 0.75, 0), V3(0.08, 0.25, 0.08)),
            Part("Light", "Sphere", {0.95, 0.2, 0.2}, V3(0, 1.05, 0), V3(0.22, 0.22, 0.22))};
  // A cube turned 45 degrees about z stands on an edge, so its upper corner makes the point: 0.28
  // wide gives a half diagonal of about 0.2, which puts the tip near y 0.65.
  if (character == "Kitty")  // pointed ears
    return {Part("EarL", "Cube", limbs, V3(-0.3, 0.45, 0), V3(0.28, 0.28, 0.12), V3(0, 0, 45)),
            Part("EarR", "Cube", limbs, V3(0.3, 0.45, 0), V3(0.28, 0.28, 0.12), V3(0, 0, 45))};
  if (character == "Alien")  // two feelers
    return {
        // A positive z turn leans the top towards negative x. The left tip is offset from its
        // feeler's centre by (-0.11, 0.3), a slope of about 20 degrees, so changing the tilt means
        // moving the tips too.
        Part("FeelerL", "Cylinder", limbs, V3(-0.25, 0.9, 0), V3(0.06, 0.3, 0.06), V3(0, 0, 20)),
        Part("FeelerR", "Cylinder", limbs, V3(0.25, 0.9, 0), V3(0.06, 0.3, 0.06), V3(0, 0, -20)),
        Part("TipL", "Sphere", white, V3(-0.36, 1.2, 0), V3(0.18, 0.18, 0.18)),
        Part("TipR", "Sphere", white, V3(0.36, 1.2, 0), V3(0.18, 0.18, 0.18))};
  if (character == "Knight")  // a crest and a visor
    return {Part("Crest", "Cube", limbs, V3(0, 0.75, 0), V3(0.12, 0.45, 0.8)),
            Part("Visor", "Cube", dark, V3(0, 0.05, 0.45), V3(0.8, 0.12, 0.12))};
  // An unknown name gives no parts and no error.
  return {};
}

}  // namespace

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
    Components(model).push_back(Comp<ss::Animation>(
        {{"clip", "Bounce"}, {"clips", CharacterAnimations()}, {"playAutomatically", true}}));
    Components(model).push_back(
        Comp<ss::SimpleAnimation>({{"target", "@Model"}, {"animations", AnimationList()}}));
    Children(model).push_back(Part("Body", "Capsule", c.body, V3(0, 0.6, 0), V3(0.7, 0.6, 0.5)));
    json head = Part("Head", c.headMesh, c.head, V3(0, 1.45, 0), V3(0.5, 0.5, 0.5));
    for (json& eye : Eyes()) Children(head).push_back(std::move(eye));
    for (json& part : HeadWear(c.name, c.limbs)) Children(head).push_back(std::move(part));
    Children(model).push_back(std::move(head));
    Children(model).push_back(
        Part("ArmL", "Cube", c.limbs, V3(-0.45, 0.95, 0), V3(0.15, 0.5, 0.15)));
    Children(model).push_back(
        Part("ArmR", "Cube", c.limbs, V3(0.45, 0.95, 0), V3(0.15, 0.5, 0.15)));
    Children(root).push_back(std::move(model));
    Children(root).push_back(Node("BallSpawn", V3(0.25, 1.3, 0.4)));
    Components(root).push_back(Comp<ss::PlayerMovement>());
    Components(root).push_back(Comp<ss::Player>(
        {{"animator", "@Model"}, {"movement", "@"}, {"ballSpawnPoint", "@BallSpawn"}}));
    Save("Game/Players/" + name, root);
    ++id;
  }
}
}  // namespace contentgen
