/*
 * Exercises renderer components on live game objects: a line built from prefab JSON and then
 * cloned, a line whose point list is resized by hand, and a mesh whose reported size follows its
 * shape. The tests call runtime() before they register resources or create objects, then read the
 * results from the component's getters and public fields.
 */
#include <gtest/gtest.h>

#include "TestRuntime.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"

namespace ss::test {
namespace {

using RendererTest = RuntimeTest;

TEST_F(RendererTest, LineRendererPositionsComeFromAPrefabAndSurviveACopy) {
  runtime();
  Resources::AddText("Test/Line", R"({"components": [{"type": "LineRenderer",
    "positions": [{"x": 0, "y": 0, "z": 0}, {"x": 1, "y": 2, "z": 3}], "useWorldSpace": false,
    "startWidth": 0.2, "endColor": {"r": 1, "g": 0, "b": 0, "a": 1},
    "material": {"shader": "Unlit"}}]})");
  auto prefab = Resources::LoadPrefab("Test/Line");
  ASSERT_TRUE(prefab);
  auto go = Instantiate(*prefab);
  auto line = go->GetComponent<LineRenderer>();
  ASSERT_TRUE(line);
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(1), Vector3(1, 2, 3));
  EXPECT_FALSE(line->useWorldSpace);
  EXPECT_EQ(line->startWidth, 0.2f);
  EXPECT_EQ(line->endColor, Color(1, 0, 0, 1));
  EXPECT_EQ(line->material.shader, "Unlit");
  // Clones the live object rather than the prefab, so the points and the material have to be
  // carried over from the component itself.
  auto copy = Instantiate(go)->GetComponent<LineRenderer>();
  EXPECT_EQ(copy->positions(), line->positions());
  EXPECT_EQ(copy->material.shader, "Unlit");
}

TEST_F(RendererTest, LinePositionCountGrowsWithOriginsAndDropsFromTheEnd) {
  runtime();
  auto line = GameObject::Create("line")->AddComponent<LineRenderer>();
  line->SetPositionCount(3);
  line->SetPosition(2, {1, 1, 1});
  line->SetPosition(3, {9, 9, 9});   // outside: ignored
  line->SetPosition(-1, {9, 9, 9});  // outside: ignored
  // Growing to 3 filled the list with origins. Index 2 is the last valid one, so the writes to 3
  // and -1 changed nothing.
  EXPECT_EQ(line->positions(), (std::vector<Vector3>{{0, 0, 0}, {0, 0, 0}, {1, 1, 1}}));
  // Reading past the end gives the zero vector instead of failing.
  EXPECT_EQ(line->GetPosition(7), Vector3(0));
  line->SetPositionCount(1);
  EXPECT_EQ(line->positionCount(), 1);
  // A negative count empties the list, just as zero would.
  line->SetPositionCount(-4);
  EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(RendererTest, PrimitiveShapesHaveTheirDocumentedSizes) {
  runtime();
  auto mesh = GameObject::Create("mesh")->AddComponent<MeshRenderer>();
  EXPECT_EQ(mesh->material.color, Color::White());
  EXPECT_TRUE(mesh->material.texture.empty());
  struct Case {
    PrimitiveShape shape;
    Vector3 size;
  } cases[] = {{PrimitiveShape::Box, {1, 1, 1}},      {PrimitiveShape::Sphere, {1, 1, 1}},
               {PrimitiveShape::Cylinder, {1, 2, 1}}, {PrimitiveShape::Capsule, {1, 2, 1}},
               {PrimitiveShape::Plane, {10, 0, 10}},  {PrimitiveShape::Torus, {1.2f, 0.2f, 1.2f}}};
  for (const Case& c : cases) {
    mesh->shape = c.shape;
    // The size is worked out from the current shape, so one component serves the whole table. The
    // shape's number tells which row failed.
    EXPECT_EQ(mesh->localSize(), c.size) << static_cast<int>(c.shape);
  }
}

}  // namespace
}  // namespace ss::test
