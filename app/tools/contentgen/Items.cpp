// What the reward tables give besides characters: balls, trampolines; and the baskets.
#include <cmath>

#include "Content.h"
#include "gameplay/Trampoline.h"
#include "platform/anim/Animation.h"

namespace contentgen {

void WriteBalls() {
  // Each ball has marks of its own shape, so they differ at a glance, not only in colour.
  enum class Marks { Seams, Bands, Curve, Stripes, Studs };
  struct Ball {
    const char* name;
    Rgb color, seam;
    Marks marks;
  };
  const Ball balls[] = {{"Classic", {0.93, 0.45, 0.12}, {0.15, 0.1, 0.08}, Marks::Seams},
                        {"Volley", {0.96, 0.96, 0.92}, {0.2, 0.4, 0.85}, Marks::Bands},
                        {"Tennis", {0.8, 0.92, 0.2}, {0.98, 0.98, 0.95}, Marks::Curve},
                        {"Beach", {0.95, 0.3, 0.35}, {0.98, 0.9, 0.3}, Marks::Stripes},
                        {"Gold", {1.0, 0.82, 0.25}, {0.75, 0.55, 0.1}, Marks::Studs}};
  int id = 0;
  for (const Ball& b : balls) {
    json ball = Node(b.name, V3(0, 0, 0), nullptr, V3(0.45, 0.45, 0.45));
    ball["layer"] = Layer("Ball");
    Shape(ball, "Sphere", b.color);
    json& parts = Children(ball);
    switch (b.marks) {
      case Marks::Seams:  // a ring round the middle and one over the top
        parts.push_back(Part("Seam", "Torus", b.seam, V3(0, 0, 0), V3(1.0, 1.0, 1.0)));
        parts.push_back(
            Part("Cross", "Torus", b.seam, V3(0, 0, 0), V3(1.0, 1.0, 1.0), V3(90, 0, 0)));
        break;
      case Marks::Bands:  // three broad bands turned a third apart
        for (int i = 0; i < 3; ++i)
          parts.push_back(Part("Band" + std::to_string(i), "Cylinder", b.seam, V3(0, 0, 0),
                               V3(1.02, 0.12, 1.02), V3(0, 0, 60.0 * i)));
        break;
      case Marks::Curve:  // one ring, tilted like a tennis ball's seam
        parts.push_back(
            Part("Seam", "Torus", b.seam, V3(0, 0, 0), V3(1.0, 1.0, 1.0), V3(35, 0, 25)));
        break;
      case Marks::Stripes:  // a broad stripe and two caps
        parts.push_back(Part("Stripe", "Cylinder", b.seam, V3(0, 0, 0), V3(1.03, 0.2, 1.03)));
        parts.push_back(Part("Top", "Sphere", b.seam, V3(0, 0.42, 0), V3(0.3, 0.2, 0.3)));
        parts.push_back(Part("Bottom", "Sphere", b.seam, V3(0, -0.42, 0), V3(0.3, 0.2, 0.3)));
        break;
      case Marks::Studs:  // six studs, one on each side
        for (int i = 0; i < 6; ++i) {
          const double axis[3] = {i / 2 == 0 ? 1.0 : 0.0, i / 2 == 1 ? 1.0 : 0.0,
                                  i / 2 == 2 ? 1.0 : 0.0};
          const double side = i % 2 ? -0.5 : 0.5;
          parts.push_back(Part("Stud" + std::to_string(i), "Cube", b.seam,
                               V3(axis[0] * side, axis[1] * side, axis[2] * side),
                               V3(0.22, 0.22, 0.22), V3(45, 45, 0)));
        }
        break;
    }
    Save("Game/Balls/" + std::to_string(id++) + "_" + b.name, ball);
  }
}

void WriteTrampolines() {
  // Frames of different shapes (round, a padded ring, square, round with a crown of posts)
  // and legs in different numbers, so trampolines differ at a glance.
  enum class Frame { Round, Ring, Square, Crown };
  struct Kind {
    const char* name;
    Rgb frame, mat;
    double size;
    Frame shape;
    int legs;
  };
  const Kind kinds[] = {{"Basic", {0.2, 0.45, 0.85}, {0.12, 0.12, 0.15}, 1.6, Frame::Round, 3},
                        {"Sunny", {0.98, 0.7, 0.15}, {0.9, 0.3, 0.2}, 1.7, Frame::Ring, 4},
                        {"Mint", {0.3, 0.8, 0.6}, {0.95, 0.95, 0.95}, 1.6, Frame::Square, 4},
                        {"Royal", {0.55, 0.25, 0.75}, {0.95, 0.8, 0.3}, 1.8, Frame::Crown, 6}};
  int id = 0;
  for (const Kind& k : kinds) {
    json root = Node(k.name);
    root["layer"] = Layer("Trampoline");
    const bool square = k.shape == Frame::Square;
    // A landing squashes the mat flat and wide, lets it spring a little past its rest and
    // settles it back. The clip sets the scale itself, so its keys are the mat's own size.
    const double thickness = square ? 0.06 : 0.04;
    const double mat = k.size * 0.82;
    auto scaled = [](double rest, std::vector<double> factors) {
      const double times[] = {0, 0.1, 0.2, 0.35};
      std::vector<json> keys;
      for (size_t i = 0; i < factors.size(); ++i) keys.push_back(Key(times[i], rest * factors[i]));
      return keys;
    };
    Components(root).push_back(Comp<ss::Animation>(
        {{"clip", "Bounce"},
         {"clips",
          {Clip(
              "Bounce", 0.35, ss::WrapMode::Once,
              {Curve("Mat", "localScale.y", scaled(thickness, {1, 0.35, 1.15, 1})),
               Curve("Mat", "localScale.x", scaled(mat, {1, 1.1, 0.97, 1})),
               Curve("Mat", "localScale.z", scaled(mat, {1, 1.1, 0.97, 1})),
               Curve("Mat", "localPosition.y", {Key(0, 0.33), Key(0.1, 0.18), Key(0.35, 0.33)})})}},
         {"playAutomatically", false}}));
    Components(root).push_back(Comp<ss::Trampoline>({{"animator", "@"}}));
    json& parts = Children(root);
    if (k.shape == Frame::Ring)
      parts.push_back(Part("Frame", "Torus", k.frame, V3(0, 0.3, 0), V3(k.size, k.size, k.size)));
    else
      parts.push_back(Part("Frame", square ? "Cube" : "Cylinder", k.frame, V3(0, 0.3, 0),
                           V3(k.size, square ? 0.1 : 0.06, k.size)));
    // The mat's top stands a little above the frame's, so the two never draw into each other.
    parts.push_back(
        Part("Mat", square ? "Cube" : "Cylinder", k.mat, V3(0, 0.33, 0), V3(mat, thickness, mat)));
    for (int leg = 0; leg < k.legs; ++leg) {
      // Square frames stand on their corners; round ones on legs spread evenly.
      const double angle = 6.2831853 * leg / k.legs + (square ? 0.7853982 : 0);
      const double reach = (square ? 0.68 : 0.6) * k.size;
      parts.push_back(Part("Leg" + std::to_string(leg), square ? "Cube" : "Cylinder", k.frame,
                           V3(reach * std::cos(angle), 0.15, reach * std::sin(angle)),
                           V3(0.08, square ? 0.3 : 0.15, 0.08)));
    }
    if (k.shape == Frame::Crown)
      for (int post = 0; post < 6; ++post) {
        const double angle = 6.2831853 * (post + 0.5) / 6;
        parts.push_back(
            Part("Post" + std::to_string(post), "Sphere", k.mat,
                 V3(0.5 * k.size * std::cos(angle), 0.42, 0.5 * k.size * std::sin(angle)),
                 V3(0.18, 0.18, 0.18)));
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
