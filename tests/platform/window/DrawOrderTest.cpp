// What the frame builder leaves out and the order it puts the rest in: shapes at a level of
// detail for their size on screen, nothing the camera cannot see (but shadow casters the light
// sees), opaque shapes nearest first and see-through ones farthest first; and the handle tables
// that name textures and meshes.
#include <gtest/gtest.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "TestRuntime.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/window/FrameBuilder.h"
#include "platform/window/Primitives.h"
#include "platform/window/Visibility.h"

namespace ss::test {
namespace {

MeshKey KeyOf(MeshHandle mesh) {
  MeshKey key;
  EXPECT_TRUE(MeshTable::Get().Find(mesh, key));
  return key;
}

TEST(MeshLevelTest, TheLevelFollowsTheSizeOnScreen) {
  struct Case {
    PrimitiveShape shape;
    float pixels;
    int level;
  };
  const Case cases[] = {
      {PrimitiveShape::Sphere, 900, 0},  {PrimitiveShape::Sphere, 110, 0},
      {PrimitiveShape::Sphere, 70, 1},   {PrimitiveShape::Sphere, 40, 2},
      {PrimitiveShape::Sphere, 12, 3},   {PrimitiveShape::Sphere, 0, 3},
      {PrimitiveShape::Capsule, 200, 0}, {PrimitiveShape::Capsule, 20, 3},
      {PrimitiveShape::Cylinder, 60, 1}, {PrimitiveShape::Torus, 140, 0},
      {PrimitiveShape::Torus, 50, 2},    {PrimitiveShape::Box, 5, 0},
      {PrimitiveShape::Plane, 2000, 0},  {PrimitiveShape::Box, 2000, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MeshLevelFor(c.shape, c.pixels), c.level)
        << static_cast<int>(c.shape) << " at " << c.pixels << " px";
}

TEST(MeshLevelTest, EachLevelHasFewerTrianglesAndTheSameSize) {
  for (PrimitiveShape shape : {PrimitiveShape::Sphere, PrimitiveShape::Capsule,
                               PrimitiveShape::Cylinder, PrimitiveShape::Torus}) {
    int previous = 1 << 30;
    for (int level = 0; level < kMeshLevels; ++level) {
      MeshData m = BuildPrimitive({shape, 0.1f, level});
      EXPECT_LT(m.triangles(), previous) << static_cast<int>(shape) << " level " << level;
      previous = m.triangles();
      // Coarser, not smaller: every level reaches the shape's full height and stays inside
      // its bounding sphere.
      float top = -1e9f, far = 0;
      for (const MeshVertex& v : m.vertices) {
        top = std::max(top, v.position.y);
        far = std::max(far, glm::length(v.position));
      }
      const float expectedTop = shape == PrimitiveShape::Sphere  ? 0.5f
                                : shape == PrimitiveShape::Torus ? 0.1f
                                                                 : 1.0f;
      EXPECT_NEAR(top, expectedTop, 1e-4f) << static_cast<int>(shape) << " level " << level;
      EXPECT_LE(far, PrimitiveRadius(shape, 0.1f) + 1e-4f);
    }
  }
  EXPECT_EQ(BuildPrimitive({PrimitiveShape::Sphere, 0, 0}).triangles(), 1280);
}

TEST(MeshLevelTest, ClosedShapesFaceOutwardAtEveryLevelSoTheirBacksCanBeLeftOut) {
  for (PrimitiveShape shape : {PrimitiveShape::Box, PrimitiveShape::Sphere,
                               PrimitiveShape::Cylinder, PrimitiveShape::Capsule}) {
    for (int level = 0; level < kMeshLevels; ++level) {
      MeshData m = BuildPrimitive({shape, 0, level});
      EXPECT_TRUE(m.closed);
      int inward = 0;
      for (size_t i = 0; i < m.indices.size(); i += 3) {
        Vector3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
                c = m.vertices[m.indices[i + 2]].position;
        // These shapes are convex around their centre: an outward face points away from it.
        inward += glm::dot(glm::cross(b - a, c - a), a + b + c) < -1e-6f;
      }
      EXPECT_EQ(inward, 0) << static_cast<int>(shape) << " level " << level;
    }
  }
  EXPECT_FALSE(BuildPrimitive({PrimitiveShape::Plane, 0, 0}).closed);
}

TEST(DrawOrderTest, OpaqueNearestFirstThenSeeThroughFarthestFirst) {
  struct Case {
    const char* name;
    std::vector<std::pair<float, float>> draws;  // distance, alpha
    std::vector<int> order;                      // indices into draws, in drawing order
  };
  const Case cases[] = {
      {"opaque only", {{9, 1}, {2, 1}, {5, 1}}, {1, 2, 0}},
      {"see-through only", {{2, 0.5f}, {9, 0.5f}, {5, 0.3f}}, {1, 2, 0}},
      {"mixed", {{4, 0.5f}, {3, 1}, {8, 0.2f}, {1, 1}, {6, 1}}, {3, 1, 4, 2, 0}},
      {"equal distances keep the scene's order",
       {{3, 1}, {3, 1}, {3, 0.5f}, {3, 0.5f}},
       {0, 1, 2, 3}},
      {"nearly opaque counts as see-through", {{1, 0.99f}, {5, 1}}, {1, 0}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<MeshDraw> draws;
    for (size_t i = 0; i < c.draws.size(); ++i) {
      MeshDraw d;
      d.distance = c.draws[i].first;
      d.color.a = c.draws[i].second;
      d.model[3].x = static_cast<float>(i);  // to tell them apart after sorting
      draws.push_back(d);
    }
    SortForDrawing(draws);
    std::vector<int> order;
    for (const MeshDraw& d : draws) order.push_back(static_cast<int>(d.model[3].x));
    EXPECT_EQ(order, c.order) << c.name;
  }
}

TEST(DrawOrderTest, TheFrustumCullsOnlyWhatLiesWhollyOutside) {
  CameraView camera;
  camera.projection = glm::perspective(glm::radians(60.0f), 0.5625f, 0.3f, 200.0f);
  camera.view = glm::lookAt(Vector3(0, 0, 0), Vector3(0, 0, -1), Vector3(0, 1, 0));
  const Frustum f(camera.projection * camera.view);
  struct Case {
    Vector3 centre;
    float radius;
    bool seen;
  };
  const Case cases[] = {
      {{0, 0, -10}, 0.5f, true},     // straight ahead
      {{0, 0, 10}, 0.5f, false},     // behind
      {{0, 0, 0.5f}, 1.0f, true},    // around the eye
      {{30, 0, -10}, 1.0f, false},   // far to the right
      {{3.4f, 0, -10}, 1.0f, true},  // across the right edge
      {{0, 0, -260}, 10, false},     // past the far plane
      {{0, -40, -20}, 2, false},     // below
  };
  for (const Case& c : cases)
    EXPECT_EQ(f.Sees(c.centre, c.radius), c.seen)
        << c.centre.x << "," << c.centre.y << "," << c.centre.z;
  // Twice as far looks half as large.
  EXPECT_NEAR(ScreenDiameter(camera, 960, {0, 0, -10}, 1),
              2 * ScreenDiameter(camera, 960, {0, 0, -20}, 1), 1e-3f);
}

// A box draw placed by `model` (a unit box scaled, turned and moved).
MeshDraw BoxDraw(const Matrix4& model, float alpha = 1) {
  MeshDraw d;
  d.mesh = MeshTable::Get().Intern({PrimitiveShape::Box, 0, 0});
  d.model = model;
  d.color.a = alpha;
  return d;
}

// Whether the pixel's centre sees one of the opaque boxes within the view's depth range: the
// ray through it cut against each box's slabs in the box's own space.
bool PixelCovered(const std::vector<MeshDraw>& boxes, const Matrix4& viewProj, int width,
                  int height, int px, int py) {
  const Matrix4 back = glm::inverse(viewProj);
  const float nx = (px + 0.5f) / width * 2 - 1, ny = (py + 0.5f) / height * 2 - 1;
  Vector4 a = back * Vector4(nx, ny, -1, 1), b = back * Vector4(nx, ny, 1, 1);
  const Vector3 from = Vector3(a) / a.w, to = Vector3(b) / b.w;  // near to far plane
  for (const MeshDraw& d : boxes) {
    if (SeeThrough(d)) continue;
    const Matrix4 local = glm::inverse(d.model);
    const Vector3 o(local * Vector4(from, 1)), e(local * Vector4(to, 1));
    float enter = 0, leave = 1;
    for (int k = 0; k < 3; ++k) {
      const float dir = e[k] - o[k];
      if (std::abs(dir) < 1e-9f) {
        if (std::abs(o[k]) > 0.5f) leave = -1;
        continue;
      }
      float t0 = (-0.5f - o[k]) / dir, t1 = (0.5f - o[k]) / dir;
      if (t0 > t1) std::swap(t0, t1);
      enter = std::max(enter, t0);
      leave = std::min(leave, t1);
    }
    if (enter <= leave) return true;
  }
  return false;
}

bool InSpans(const std::vector<PixelSpan>& spans, int x, int y) {
  return std::any_of(spans.begin(), spans.end(), [&](const PixelSpan& s) {
    return x >= s.x0 && x < s.x1 && y >= s.y0 && y < s.y1;
  });
}

TEST(SkySpansTest, EveryPixelNoBoxCoversIsListedAndTheGroundIsLeftOut) {
  constexpr int kWidth = 270, kHeight = 480;
  const Matrix4 projection = glm::perspective(glm::radians(60.0f), 0.5625f, 0.3f, 120.0f);
  struct Case {
    const char* what;
    Vector3 eye, target;
    std::vector<MeshDraw> boxes;
    float mostListed;  // share of the picture the spans may take at most
  };
  const Matrix4 id(1);
  auto slab = [&](Vector3 at, Vector3 size) {
    return BoxDraw(glm::scale(glm::translate(id, at), size));
  };
  const Case cases[] = {
      // A long strip of ground from behind the camera far ahead: cut at the near plane.
      {"ground under the camera",
       {0, 4, 0},
       {0, 0, 20},
       {slab({0, -0.25f, 40}, {7, 0.5f, 100})},
       0.75f},
      // Strip segments one after another, a turned block and a see-through one that hides
      // nothing, and one reaching past the far plane (clipped there, so it covers nothing).
      {"segments, a turned block, glass and one past the far plane",
       {0, 4, -6},
       {0, 1, 10},
       {slab({0, -0.2f, 7}, {7, 0.5f, 14}), slab({0, -0.2f, 21}, {7, 0.5f, 14}),
        BoxDraw(glm::rotate(glm::scale(glm::translate(id, {-2, 1, 8}), {2, 2, 2}), 0.6f,
                            Vector3(0.3f, 1, 0.2f))),
        BoxDraw(glm::scale(glm::translate(id, {2, 1, 6}), {2, 2, 2}), 0.5f),
        slab({0, 3, 150}, {300, 60, 80})},
       0.8f},
      // Nothing big in view: the whole picture is sky.
      {"empty", {0, 4, 0}, {0, 4, 10}, {}, 1.0f},
  };
  for (const Case& c : cases) {
    const Matrix4 viewProj = projection * glm::lookAt(c.eye, c.target, Vector3(0, 1, 0));
    std::vector<PixelSpan> spans;
    UncoveredSpans(c.boxes, c.boxes.size(), viewProj, kWidth, kHeight, 16, spans);
    long listed = 0;
    for (const PixelSpan& s : spans) listed += static_cast<long>(s.x1 - s.x0) * (s.y1 - s.y0);
    long uncovered = 0, missed = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        if (PixelCovered(c.boxes, viewProj, kWidth, kHeight, x, y)) continue;
        ++uncovered;
        if (!InSpans(spans, x, y)) ++missed;
      }
    EXPECT_EQ(missed, 0) << c.what;
    EXPECT_LE(listed, static_cast<long>(c.mostListed * kWidth * kHeight)) << c.what;
    // The spans do not overlap: each pixel is drawn once.
    EXPECT_LE(uncovered, listed) << c.what;
    long area = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) area += InSpans(spans, x, y) ? 1 : 0;
    EXPECT_EQ(area, listed) << c.what;
  }
}

TEST(MeshLevelTest, APoleGetsTheDetailItsWidthNeedsNotItsLength) {
  const Matrix4 id(1);
  const Matrix4 pole = glm::scale(id, {0.15f, 8.5f, 0.15f});
  const Matrix4 even = glm::scale(id, {2, 2, 2});
  EXPECT_FLOAT_EQ(AroundShare(PrimitiveShape::Cylinder, even), 1);
  EXPECT_FLOAT_EQ(AroundShare(PrimitiveShape::Sphere, pole), 1);
  EXPECT_NEAR(AroundShare(PrimitiveShape::Cylinder, pole), 0.15f / 8.5f, 1e-5f);
  EXPECT_NEAR(AroundShare(PrimitiveShape::Torus, glm::scale(id, {1, 0.1f, 1})), 1, 1e-5f);
  // A pole 700 pixels tall but a dozen wide is drawn at the coarsest level.
  EXPECT_EQ(
      MeshLevelFor(PrimitiveShape::Cylinder, 700 * AroundShare(PrimitiveShape::Cylinder, pole)),
      kMeshLevels - 1);
}

class FrameCullingTest : public RuntimeTest {
 protected:
  void SetUp() override {
    runtime();
    auto cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>();
  }
  Ref<MeshRenderer> Shape(const char* name, PrimitiveShape shape, Vector3 at, float size = 1,
                          float alpha = 1) {
    auto object = GameObject::Create(name);
    object->transform().SetPosition(at);
    object->transform().SetLocalScale(Vector3(size));
    auto r = object->AddComponent<MeshRenderer>();
    r->shape = shape;
    r->material.color.a = alpha;
    return r;
  }
  const DrawList& Build() {
    RunFrames(1);
    builder_.Build(frame_, 540, 960);
    return frame_;
  }
  static bool Holds(const std::vector<MeshDraw>& draws, Vector3 at) {
    return std::any_of(draws.begin(), draws.end(),
                       [&](const MeshDraw& d) { return Vector3(d.model[3]) == at; });
  }
  FrameBuilder builder_;
  DrawList frame_;
};

TEST_F(FrameCullingTest, AShapeOutsideTheViewIsNotDrawnButStillCastsItsShadow) {
  Shape("Ahead", PrimitiveShape::Sphere, {0, 0, 10});
  // Behind the camera, but under the light's box in front of it: its shadow may fall in view.
  Shape("Behind", PrimitiveShape::Sphere, {0, 0, -3});
  // Far off to the side: neither seen nor under the light's box.
  Shape("Away", PrimitiveShape::Box, {400, 0, 10});
  const DrawList& f = Build();
  ASSERT_EQ(f.meshes.size(), 1u);
  EXPECT_EQ(Vector3(f.meshes[0].model[3]), Vector3(0, 0, 10));
  EXPECT_TRUE(Holds(f.shadowCasters, {0, 0, -3}));
  EXPECT_TRUE(Holds(f.shadowCasters, {0, 0, 10}));
  EXPECT_FALSE(Holds(f.shadowCasters, {400, 0, 10}));
  EXPECT_FALSE(Holds(f.meshes, {400, 0, 10}));
}

TEST_F(FrameCullingTest, ANearShapeGetsFinerDetailThanTheSameShapeFarAway) {
  Shape("Near", PrimitiveShape::Sphere, {0, 0, 2});
  Shape("Far", PrimitiveShape::Sphere, {0, 0, 60});
  Shape("Glass", PrimitiveShape::Box, {0, 0, 30}, 1, 0.4f);
  Shape("Nearer glass", PrimitiveShape::Box, {0, 0, 5}, 1, 0.4f);
  const DrawList& f = Build();
  ASSERT_EQ(f.meshes.size(), 4u);
  // Opaque nearest first, then the glass farthest first.
  EXPECT_EQ(f.meshes[0].model[3].z, 2);
  EXPECT_EQ(f.meshes[1].model[3].z, 60);
  EXPECT_EQ(f.meshes[2].model[3].z, 30);
  EXPECT_EQ(f.meshes[3].model[3].z, 5);
  EXPECT_EQ(KeyOf(f.meshes[0].mesh).level, 0);
  EXPECT_EQ(KeyOf(f.meshes[1].mesh).level, kMeshLevels - 1);
  EXPECT_EQ(KeyOf(f.meshes[1].mesh).shape, PrimitiveShape::Sphere);
  // A see-through shape casts no shadow.
  EXPECT_FALSE(Holds(f.shadowCasters, {0, 0, 30}));
}

// The standing shapes: what stands still for long enough, kept for a shadow drawn once.
class StandingShapesTest : public FrameCullingTest {
 protected:
  const DrawList& Settle() {
    for (int i = 0; i <= FrameBuilder::kStillFrames; ++i) Build();
    return frame_;
  }
  static size_t Standing(const DrawList& f) { return f.standing ? f.standing->casters.size() : 0; }
};

TEST_F(StandingShapesTest, WhatStandsStillIsKeptApartFromWhatMoves) {
  Shape("Ground", PrimitiveShape::Box, {0, -1, 10}, 4);
  Shape("Pole", PrimitiveShape::Cylinder, {2, 1, 12});
  Shape("Glass", PrimitiveShape::Box, {0, 1, 8}, 1, 0.3f);
  auto ball = Shape("Ball", PrimitiveShape::Sphere, {0, 2, 6});
  // Nothing stands before it has stood still for a while.
  EXPECT_EQ(Standing(Build()), 0u);
  for (int i = 0; i <= FrameBuilder::kStillFrames; ++i) {
    ball->transform().SetPosition({0, 2, 6 + 0.1f * static_cast<float>(i)});
    Build();
  }
  const DrawList& f = frame_;
  ASSERT_EQ(Standing(f), 2u);
  EXPECT_TRUE(Holds(f.standing->casters, {0, -1, 10}));
  EXPECT_TRUE(Holds(f.standing->casters, {2, 1, 12}));
  // The moving ball casts into this frame's shadow; the glass casts none.
  ASSERT_EQ(f.shadowCasters.size(), 1u);
  EXPECT_EQ(f.shadowCasters[0].model[3].y, 2);
  // The bounds hold every standing shape whole.
  EXPECT_LE(f.standing->lower.y, -1 - 2 * 0.866f + 1e-3f);
  EXPECT_GE(f.standing->upper.x, 2 + 1.118f - 1e-3f);
  // Every standing shape is still drawn where the camera sees it.
  EXPECT_EQ(f.meshes.size(), 4u);
}

TEST_F(StandingShapesTest, ANewLevelReplacesTheStandingShapesOnceItSettles) {
  auto first = GameObject::Create("Level 1");
  for (int i = 0; i < 3; ++i)
    Shape("Block", PrimitiveShape::Box, {0, 0, 5.0f + 3 * i})
        ->transform()
        .SetParent(&first->transform(), true);
  const uint64_t before = Settle().standing->version;
  EXPECT_EQ(Standing(frame_), 3u);
  // The level goes and another comes: the old shapes leave at once, the new ones join after
  // standing still, and each change is a new version for the renderer to draw once.
  Destroy(first);
  auto second = GameObject::Create("Level 2");
  Shape("Tower", PrimitiveShape::Capsule, {1, 0, 9})
      ->transform()
      .SetParent(&second->transform(), true);
  Shape("Hoop", PrimitiveShape::Torus, {-1, 2, 9})
      ->transform()
      .SetParent(&second->transform(), true);
  Build();
  Build();
  EXPECT_EQ(Standing(frame_), 0u);
  const uint64_t emptied = frame_.standing->version;
  EXPECT_GT(emptied, before);
  Settle();
  EXPECT_EQ(Standing(frame_), 2u);
  EXPECT_TRUE(Holds(frame_.standing->casters, {1, 0, 9}));
  EXPECT_GT(frame_.standing->version, emptied);
  // Settled, the set stays as it is: no new version frame after frame.
  const uint64_t settled = frame_.standing->version;
  Build();
  Build();
  EXPECT_EQ(frame_.standing->version, settled);
}

TEST_F(StandingShapesTest, AStandingShapeThatMovesCastsWithTheMovingOnesForGood) {
  auto door = Shape("Door", PrimitiveShape::Box, {0, 0, 8});
  Settle();
  ASSERT_EQ(Standing(frame_), 1u);
  door->transform().SetPosition({0, 0.5f, 8});
  Build();
  EXPECT_EQ(Standing(frame_), 0u);
  EXPECT_TRUE(Holds(frame_.shadowCasters, {0, 0.5f, 8}));
  Settle();
  EXPECT_EQ(Standing(frame_), 0u);
  EXPECT_TRUE(Holds(frame_.shadowCasters, {0, 0.5f, 8}));
  // Switched off, it casts no shadow at all.
  door->SetEnabled(false);
  Build();
  EXPECT_FALSE(Holds(frame_.shadowCasters, {0, 0.5f, 8}));
}

TEST(DrawHandlesTest, ANameGetsOneHandleUntilItIsReleased) {
  TextureTable& table = TextureTable::Get();
  const TextureHandle a = table.Intern("Handles/A.png");
  EXPECT_EQ(table.Intern("Handles/A.png"), a);
  EXPECT_NE(table.Intern("Handles/B.png"), a);
  EXPECT_EQ(table.Name(a), "Handles/A.png");
  EXPECT_EQ(table.Intern(""), kWhiteTexture);
  EXPECT_EQ(table.Intern("$glyphs"), kGlyphTexture);
  table.Release(a);
  EXPECT_FALSE(table.Live(a));
  EXPECT_EQ(table.Name(a), "");
  // The name comes back under a new handle; the old one stays stale even in a reused slot.
  const TextureHandle again = table.Intern("Handles/A.png");
  EXPECT_NE(again, a);
  EXPECT_TRUE(table.Live(again));
  EXPECT_FALSE(table.Live(a));
  // The fixed textures cannot be released, and nothing names slot 0 or a slot never made.
  table.Release(kWhiteTexture);
  EXPECT_TRUE(table.Live(kWhiteTexture));
  EXPECT_FALSE(table.Live(TextureHandle{}));
  EXPECT_FALSE(table.Live(TextureHandle{0xFFFFF}));
  table.Release(again);
  table.Release(table.Intern("Handles/B.png"));
}

TEST(DrawHandlesTest, AMeshIsMadeOncePerShapeTubeAndLevel) {
  MeshTable& table = MeshTable::Get();
  const MeshHandle sphere = table.Intern({PrimitiveShape::Sphere, 0, 1});
  EXPECT_EQ(table.Intern({PrimitiveShape::Sphere, 0, 1}), sphere);
  EXPECT_NE(table.Intern({PrimitiveShape::Sphere, 0, 2}), sphere);
  // Tube radii a ten-thousandth apart are one mesh; tubes only count for tori.
  EXPECT_EQ(table.Intern({PrimitiveShape::Torus, 0.1f, 0}),
            table.Intern({PrimitiveShape::Torus, 0.10002f, 0}));
  EXPECT_NE(table.Intern({PrimitiveShape::Torus, 0.1f, 0}),
            table.Intern({PrimitiveShape::Torus, 0.2f, 0}));
  EXPECT_EQ(table.Intern({PrimitiveShape::Box, 0.3f, 0}),
            table.Intern({PrimitiveShape::Box, 0, 0}));
  MeshKey key;
  EXPECT_FALSE(table.Find(MeshHandle{}, key));
  EXPECT_FALSE(table.Find(MeshHandle{1u << 30}, key));
}

}  // namespace
}  // namespace ss::test
