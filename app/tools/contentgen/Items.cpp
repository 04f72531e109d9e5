// What the reward tables give besides characters: balls, trampolines; and the baskets.
#include <cmath>

#include "Content.h"
#include "gameplay/Trampoline.h"
#include "platform/anim/Animation.h"

namespace contentgen {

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
    Components(root).push_back(Comp<ss::Animation>(
        {{"clip", "Bounce"},
         {"clips",
          {Clip(
              "Bounce", 0.35, ss::WrapMode::Once,
              {Curve("Mat", "localScale.y", {Key(0, 1), Key(0.1, 0.35), Key(0.35, 1)}),
               Curve("Mat", "localPosition.y", {Key(0, 0.32), Key(0.1, 0.18), Key(0.35, 0.32)})})}},
         {"playAutomatically", false}}));
    Components(root).push_back(Comp<ss::Trampoline>({{"animator", "@"}}));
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
}  // namespace contentgen
