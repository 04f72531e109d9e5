// What a frame is made of, built headless from a small scene: shapes with their transforms,
// interface quads in canvas order with group alpha and mask clips, text laid out on the lines
// the layout measured, video frames for the images that show them, and the test ad's panel.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../ui/UiTestSupport.h"
#include "OverlayAdNetwork.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/core/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/sdk/LocalAdNetwork.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/IconAtlas.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoTexture.h"
#include "platform/window/FrameBuilder.h"

namespace ss::test {
namespace {

class FrameBuilderTest : public RuntimeTest {
 protected:
  // What the frame's handles stand for.
  static std::string Name(TextureHandle texture) { return TextureTable::Get().Name(texture); }
  static PrimitiveShape Shape(MeshHandle mesh) {
    MeshKey key;
    EXPECT_TRUE(MeshTable::Get().Find(mesh, key));
    return key.shape;
  }
  void SetUp() override { runtime(); }
  const DrawList& Build() {
    RunFrames(1);
    builder_.Build(frame_, 1080, 1920);
    return frame_;
  }
  // The screen rectangle covered by a batch's vertices.
  static Rect Bounds(const DrawList& f, const UiBatch& b) {
    Vector2 lo(1e9f), hi(-1e9f);
    for (uint32_t i = b.first; i < b.first + b.count; ++i) {
      lo = glm::min(lo, Vector2(f.uiVertices[i].position));
      hi = glm::max(hi, Vector2(f.uiVertices[i].position));
    }
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
  }
  FrameBuilder builder_;
  DrawList frame_;
};

TEST_F(FrameBuilderTest, TheSceneGivesItsShapesLinesAndParticles) {
  auto cam = GameObject::Create("Main Camera");
  cam->SetTag("MainCamera");
  cam->AddComponent<Camera>()->backgroundColor = {0.2f, 0.5f, 0.9f, 1};
  auto ball = GameObject::Create("Ball");
  ball->transform().SetPosition({1, 2, 3});
  auto sphere = ball->AddComponent<MeshRenderer>();
  sphere->shape = PrimitiveShape::Sphere;
  sphere->material.color = {1, 0, 0, 1};
  sphere->material.texture = "Balls/Stripes.png";
  auto hidden = GameObject::Create("Hidden")->AddComponent<MeshRenderer>();
  hidden->SetEnabled(false);
  auto line = GameObject::Create("Aim")->AddComponent<LineRenderer>();
  line->SetPositions({{0, 0, 5}, {0, 1, 6}, {0, 2, 7}});
  auto puff = GameObject::Create("Puff")->AddComponent<ParticleSystem>();
  puff->Emit(4);

  const DrawList& f = Build();
  ASSERT_TRUE(f.camera);
  EXPECT_EQ(f.skyTop, (Color{0.2f, 0.5f, 0.9f, 1}));
  ASSERT_EQ(f.meshes.size(), 1u);
  EXPECT_EQ(Shape(f.meshes[0].mesh), PrimitiveShape::Sphere);
  EXPECT_EQ(Name(f.meshes[0].texture), "Balls/Stripes.png");
  EXPECT_EQ(Vector3(f.meshes[0].model[3]), Vector3(1, 2, 3));
  // Two segments of two triangles, and two triangles per live particle.
  EXPECT_EQ(f.triangles.size(), (2 * 2 + puff->particleCount() * 2) * 3u);
  EXPECT_EQ(f.drawCalls(), 1 + 1 + 1);
}

TEST_F(FrameBuilderTest, ALabelInTheWorldIsDrawnWhereTheMainCameraSeesIt) {
  // A racer's label: a world-space canvas with no camera of its own, 2 m above a point 10 m
  // in front of the main camera, under a screen canvas drawn in the same frame.
  auto eye = GameObject::Create("Main Camera");
  eye->SetTag("MainCamera");
  auto camera = eye->AddComponent<Camera>();
  auto screen = MakeCanvas("Screen", 0);
  auto cover = MakeImage("Cover", &screen->transform(), At({100, 100}, {50, 50}));
  auto world = GameObject::Create("Label");
  auto canvas = world->AddComponent<Canvas>();
  canvas->renderMode = CanvasRenderMode::WorldSpace;
  auto& rt = RectTransform::Require(*world);
  rt.SetSizeDelta({200, 60});
  world->transform().SetLocalScale({0.01f, 0.01f, 0.01f});
  world->transform().SetPosition({0, 2, 10});
  auto plate = MakeImage("Plate", &world->transform(), {});
  plate->rectTransform().SetSizeDelta({200, 60});
  plate->color = {1, 0, 0, 1};

  cover->color = {0, 0, 1, 1};
  const DrawList& f = Build();
  // Two quads of one batch: the label's first, as it lies under every screen canvas.
  ASSERT_EQ(f.uiVertices.size(), 12u);
  EXPECT_EQ(f.uiVertices[0].color.r, 1);
  EXPECT_EQ(f.uiVertices[6].color.b, 1);
  const Rect drawn = Bounds(f, {kWhiteTexture, std::nullopt, 0, 6});
  const Vector3 centre = camera->WorldToScreenPoint({0, 2, 10});
  EXPECT_NEAR(drawn.center().x, centre.x, 1);
  EXPECT_NEAR(drawn.center().y, centre.y, 1);
  EXPECT_GT(drawn.width, 10) << "the 2 m label is projected, not drawn 2 pixels wide";
  EXPECT_LT(drawn.width, 1080);

  // Behind the camera it has no place on the screen.
  world->transform().SetPosition({0, 2, -10});
  const DrawList& behind = Build();
  ASSERT_EQ(behind.uiVertices.size(), 6u);
  EXPECT_EQ(behind.uiVertices[0].color.b, 1);
}

TEST_F(FrameBuilderTest, AShapeUnderAScreenCanvasIsDrawnOverTheInterface) {
  auto eye = GameObject::Create("Main Camera");
  eye->SetTag("MainCamera");
  eye->AddComponent<Camera>();
  auto track = GameObject::Create("Track");
  track->AddComponent<MeshRenderer>();
  auto screen = MakeCanvas("Screen", 0);
  auto mount = MakeRect("Mount", &screen->transform(), At({540, 960}, {200, 200}));
  auto prize = GameObject::Create("Prize");
  prize->transform().SetParent(mount.get(), false);
  prize->AddComponent<MeshRenderer>()->material.color = {1, 0, 0, 1};
  const DrawList& f = Build();
  ASSERT_EQ(f.meshes.size(), 1u);
  ASSERT_EQ(f.overlayMeshes.size(), 1u);
  EXPECT_EQ(f.overlayMeshes[0].color.r, 1);
  EXPECT_NE(f.meshes[0].color, f.overlayMeshes[0].color);
}

TEST_F(FrameBuilderTest, InterfaceQuadsFollowCanvasOrderGroupAlphaAndMasks) {
  auto back = MakeCanvas("Back", 0);
  auto front = MakeCanvas("Front", 5);
  auto top = MakeImage("Top", &front->transform(), At({300, 300}, {100, 100}));
  top->color = {0, 1, 0, 1};
  top->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
  auto panel = MakeImage("Panel", &back->transform(), At({500, 500}, {200, 200}));
  panel->gameObject().AddComponent<Mask>();
  auto row = MakeImage("Row", &panel->transform(), At({100, 200}, {200, 100}));
  row->sprite = "Flags/Sunland.png";

  const DrawList& f = Build();
  ASSERT_EQ(f.ui.size(), 3u);
  // Back canvas first: the panel, then its clipped row (a texture of its own), then the top.
  EXPECT_EQ(f.ui[0].texture, kWhiteTexture);
  EXPECT_EQ(Name(f.ui[1].texture), "Flags/Sunland.png");
  ASSERT_TRUE(f.ui[1].clip);
  EXPECT_TRUE(Near(*f.ui[1].clip, {400, 400, 200, 200})) << Str(*f.ui[1].clip);
  EXPECT_TRUE(Near(Bounds(f, f.ui[2]), {250, 250, 100, 100})) << Str(Bounds(f, f.ui[2]));
  EXPECT_FLOAT_EQ(f.uiVertices[f.ui[2].first].color.a, 0.5f);
  EXPECT_FLOAT_EQ(f.uiVertices[f.ui[2].first].color.g, 1);
}

TEST_F(FrameBuilderTest, RotatedAndScaledElementsAreDrawnAsTheyAreNotAsTheirBox) {
  struct Case {
    float degrees, scale;
  };
  for (Case c : {Case{0, 1}, Case{30, 1}, Case{90, 1.5f}, Case{-135, 0.5f}, Case{180, 1}}) {
    SCOPED_TRACE(testing::Message() << c.degrees << " degrees, scale " << c.scale);
    Start(DefaultOptions());
    auto canvas = MakeCanvas("Canvas");
    auto image = MakeImage("Sector", &canvas->transform(), At({540, 900}, {300, 100}));
    image->transform().SetLocalEulerAngles({0, 0, c.degrees});
    image->transform().SetLocalScale(Vector3(c.scale));
    const DrawList& f = Build();
    ASSERT_EQ(f.ui.size(), 1u);
    // Every drawn corner is a corner of the element, and every corner of it is drawn.
    auto corners = image->rectTransform().worldCorners();
    for (uint32_t i = 0; i < f.ui[0].count; ++i) {
      Vector2 p(f.uiVertices[f.ui[0].first + i].position);
      float nearest = 1e9f;
      for (Vector3 corner : corners) nearest = std::min(nearest, glm::distance(p, Vector2(corner)));
      EXPECT_LT(nearest, 0.05f) << p.x << "," << p.y;
    }
    for (Vector3 corner : corners) {
      float nearest = 1e9f;
      for (uint32_t i = 0; i < f.ui[0].count; ++i)
        nearest = std::min(nearest, glm::distance(Vector2(f.uiVertices[f.ui[0].first + i].position),
                                                  Vector2(corner)));
      EXPECT_LT(nearest, 0.05f);
    }
  }
}

TEST_F(FrameBuilderTest, RotatedTextTurnsWithItsElementAndKeepsItsSize) {
  auto canvas = MakeCanvas("Canvas");
  auto rt = MakeRect("Label", &canvas->transform(), At({540, 900}, {600, 120}));
  auto text = rt->gameObject().AddComponent<Text>();
  text->text = "GEMS x 50";
  text->fontSize = 60;
  text->alignment = TextAnchor::MiddleCenter;
  Rect upright = Bounds(Build(), Build().ui[0]);
  rt->SetLocalEulerAngles({0, 0, 90});
  Rect turned = Bounds(Build(), Build().ui[0]);
  // A line that ran across now runs upwards, just as long, about the same centre.
  EXPECT_NEAR(turned.height, upright.width, 3);
  EXPECT_NEAR(turned.width, upright.height, 3);
  EXPECT_NEAR(turned.center().x, upright.center().x, 8);
  EXPECT_NEAR(turned.center().y, upright.center().y, 8);
}

TEST_F(FrameBuilderTest, RoundedImagesCarryTheirShapeAndTheirShadowUnderThem) {
  struct Case {
    const char* what;
    float radius, softness, expectedRadius;
  };
  for (Case c : {Case{"a button with a shadow", 40, 18, 40}, Case{"a pill", 500, 0, 50},
                 Case{"square corners with a shadow", 0, 12, 0}}) {
    SCOPED_TRACE(c.what);
    Start(DefaultOptions());
    auto canvas = MakeCanvas("Canvas");
    auto image = MakeImage("Button", &canvas->transform(), At({540, 900}, {300, 100}));
    image->color = {1, 0.5f, 0.1f, 1};
    image->cornerRadius = c.radius;
    image->shadowSoftness = c.softness;
    const DrawList& f = Build();
    ASSERT_EQ(f.ui.size(), 1u);  // the shadow and the shape share one batch
    EXPECT_EQ(f.ui[0].texture, kRoundedTexture);
    ASSERT_EQ(f.ui[0].count, c.softness > 0 ? 12u : 6u);
    const ColorVertex& shape = f.uiVertices[f.ui[0].first + f.ui[0].count - 6];
    EXPECT_EQ(shape.shape, Vector4(150, 50, c.expectedRadius, 0));
    EXPECT_EQ(shape.color, image->color);
    EXPECT_TRUE(Near(Bounds(f, {kRoundedTexture, {}, f.ui[0].first + f.ui[0].count - 6, 6}),
                     {390, 850, 300, 100}));
    if (c.softness > 0) {
      const ColorVertex& shadow = f.uiVertices[f.ui[0].first];
      EXPECT_FLOAT_EQ(shadow.shape.w, c.softness);
      EXPECT_FLOAT_EQ(shadow.color.a, image->shadowColor.a);
      // Under the shape, moved by the offset and widened by the softness on every side.
      Rect cast = Bounds(f, {kRoundedTexture, {}, f.ui[0].first, 6});
      EXPECT_TRUE(Near(
          cast, {390 - c.softness, 840 - c.softness, 300 + 2 * c.softness, 100 + 2 * c.softness}))
          << Str(cast);
    }
  }
}

TEST_F(FrameBuilderTest, AnIconSpriteDrawsItsCellOfTheIconAtlas) {
  auto canvas = MakeCanvas("Canvas");
  auto gem = MakeImage("Gem", &canvas->transform(), At({200, 200}, {300, 100}));
  gem->sprite = "Icons/gem";
  gem->preserveAspect = true;
  auto unknown = MakeImage("Unknown", &canvas->transform(), At({600, 200}, {100, 100}));
  unknown->sprite = "Icons/no_such_icon";
  const DrawList& f = Build();
  ASSERT_EQ(f.ui.size(), 2u);
  EXPECT_EQ(f.ui[0].texture, kIconTexture);
  std::optional<Rect> cell = IconAtlas::Get().Find("Icons/gem");
  ASSERT_TRUE(cell);
  Vector2 lo(1e9f), hi(-1e9f);
  for (uint32_t i = 0; i < 6; ++i) {
    lo = glm::min(lo, f.uiVertices[i].uv);
    hi = glm::max(hi, f.uiVertices[i].uv);
  }
  // Pictures are uploaded top row first, so the cell's v runs from the top.
  EXPECT_TRUE(Near({lo.x, 1 - hi.y, hi.x - lo.x, hi.y - lo.y}, *cell, 1e-5f));
  // A square icon in a wide box keeps its shape, centred.
  EXPECT_TRUE(Near(Bounds(f, f.ui[0]), {150, 150, 100, 100})) << Str(Bounds(f, f.ui[0]));
  // A name the atlas lacks goes to the renderer as it is, which draws its placeholder.
  EXPECT_EQ(Name(f.ui[1].texture), "Icons/no_such_icon");
}

TEST_F(FrameBuilderTest, TextIsDrawnOnTheLinesTheLayoutMeasured) {
  struct Case {
    const char* name;
    TextAnchor alignment;
    float width;
  };
  const Case cases[] = {
      {"upper left, wrapped", TextAnchor::UpperLeft, 300},
      {"middle centre, wrapped", TextAnchor::MiddleCenter, 300},
      {"lower right, wide", TextAnchor::LowerRight, 900},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Start(DefaultOptions());
    auto canvas = MakeCanvas("Canvas");
    auto rt = MakeRect("Label", &canvas->transform(), At({540, 900}, {c.width, 400}));
    auto text = rt->gameObject().AddComponent<Text>();
    text->text = "Bounce higher and dunk every ball";
    text->fontSize = 48;
    text->alignment = c.alignment;
    const DrawList& f = Build();
    const size_t lines = text->lines().size();
    ASSERT_FALSE(f.ui.empty());
    // Glyphs rest on one baseline per line, so their centres fall into one band per line,
    // counted in whole line heights down from the highest glyph of the first line.
    std::set<int> bands;
    std::vector<float> centres;
    Rect box = rt->screenRect();
    for (const UiBatch& b : f.ui) {
      ASSERT_EQ(b.texture, kGlyphTexture);
      for (uint32_t i = b.first; i < b.first + b.count; i += 6) {
        Rect q = Bounds(f, {b.texture, b.clip, i, 6});
        EXPECT_GE(q.x, box.x - 4);
        EXPECT_LE(q.xMax(), box.xMax() + 4);
        centres.push_back(q.center().y);
      }
    }
    const float highest = *std::max_element(centres.begin(), centres.end());
    for (float y : centres)
      bands.insert(static_cast<int>(std::lround((highest - y) / text->lineHeight())));
    EXPECT_EQ(bands.size(), lines);
    Rect all = Bounds(f, {f.ui[0].texture, {}, 0, static_cast<uint32_t>(f.uiVertices.size())});
    const float spare = box.height - static_cast<float>(lines) * text->lineHeight();
    if (c.alignment == TextAnchor::UpperLeft) {
      EXPECT_LT(all.yMax() - box.yMax(), 1);
      EXPECT_GT(all.y - box.y, spare - 20);
    }
    if (c.alignment == TextAnchor::MiddleCenter) {
      EXPECT_NEAR(all.center().x, box.center().x, 12);
    }
    if (c.alignment == TextAnchor::LowerRight) {
      EXPECT_NEAR(all.xMax(), box.xMax(), 8);
      EXPECT_LT(all.y - box.y, 20);
    }
    if (c.width < 500) {
      EXPECT_GT(lines, 1u);
    }
  }
}

TEST_F(FrameBuilderTest, AShowingTestAdIsDrawnOverEverythingWithItsPlaceAndCountdown) {
  LocalAdNetwork::Settings settings;
  settings.loadSeconds = 0;
  settings.adSeconds = 5;
  auto& ads = AdNetwork::Use(std::make_unique<LocalAdNetwork>(settings, 3));
  auto canvas = MakeCanvas("Canvas", 100);
  MakeImage("Menu", &canvas->transform(), At({540, 960}, {1080, 1920}));
  ads.RequestRewardedVideo(
      "LevelEnd", [](const std::string&) {}, [](const AdError&) {});
  RunFrames(2);
  ads.ShowAd("LevelEnd", {});
  RunFrames(31);  // half a second of the five shown
  const DrawList& f = Build();
  // Menu first, then the ad's dimmer, panel and labels.
  ASSERT_GT(f.ui.size(), 3u);
  EXPECT_TRUE(Near(Bounds(f, f.ui[0]), {0, 0, 1080, 1920}));
  // Glyphs of the title, the place's name and the countdown, all on the panel.
  AdOverlay::Layout layout = ads.overlay()->LayoutOn(1080, 1920);
  size_t glyphs = 0;
  for (const UiBatch& b : f.ui) {
    if (b.texture != kGlyphTexture) continue;
    glyphs += b.count / 6;
    Rect r = Bounds(f, b);
    EXPECT_GE(r.x, layout.panel.x);
    EXPECT_LE(r.xMax(), layout.panel.xMax());
  }
  EXPECT_GE(glyphs, std::string("TESTAD"
                                "LevelEnd"
                                "Endsin5s")
                        .size());
  // The countdown and the progress bar move with the time left.
  std::vector<ColorVertex> before = f.uiVertices;
  RunFrames(150);
  ASSERT_TRUE(ads.showing());
  builder_.Build(frame_, 1080, 1920);
  bool same = before.size() == frame_.uiVertices.size() &&
              std::equal(before.begin(), before.end(), frame_.uiVertices.begin(),
                         [](const ColorVertex& a, const ColorVertex& b) {
                           return a.position == b.position;
                         });
  EXPECT_FALSE(same);
}

// Any network may offer its ads to paint: the window draws what the overlay says, where its
// layout puts it, with no knowledge of the network behind it.
TEST_F(FrameBuilderTest, AnAdOfferedByAnyNetworkIsDrawnAsItsOverlaySays) {
  auto& ads = AdNetwork::Use(std::make_unique<OverlayAdNetwork>());
  auto canvas = MakeCanvas("Canvas", 100);
  MakeImage("Menu", &canvas->transform(), At({540, 960}, {1080, 1920}));
  EXPECT_EQ(Build().ui.size(), 1u);  // nothing offered: only the menu

  ads.banner = AdOverlay::Banner{"Partner strip", banner_code::kLeft, banner_code::kTop};
  const DrawList& withBanner = Build();
  // The strip's text, on the 768 x 100 strip at the top left.
  ASSERT_EQ(withBanner.ui.back().texture, kGlyphTexture);
  Rect text = Bounds(withBanner, withBanner.ui.back());
  EXPECT_GE(text.x, 0);
  EXPECT_LE(text.xMax(), 768);
  EXPECT_GE(text.y, 1820);
  EXPECT_GE(withBanner.ui.back().count / 6, std::string("Partnerstrip").size());

  ads.banner.reset();
  AdOverlay::FullScreen shown;
  shown.headline = "PARTNER";
  shown.title = "Quest";
  shown.subtitle = "Playable";
  shown.picture = "Ads/Partner.png";
  shown.band = {0.1f, 0.8f, 0.2f, 1};
  shown.lengthSeconds = 10;
  shown.elapsedSeconds = 2.5f;
  ads.shown = shown;
  // A panel of the network's own choosing, in the lower left quarter.
  ads.layout = AdOverlay::Layout{{40, 60, 500, 800}, {460, 780, 60, 60}};
  const DrawList& f = Build();
  const Rect panel = ads.layout->panel;
  auto inPanel = [&](Rect r) {
    return r.x >= panel.x - 0.5f && r.xMax() <= panel.xMax() + 0.5f && r.y >= panel.y - 0.5f &&
           r.yMax() <= panel.yMax() + 0.5f;
  };
  bool picture = false, band = false;
  // The close button is the one quad of its translucent dark colour.
  Vector2 closeLo(1e9f), closeHi(-1e9f);
  size_t glyphs = 0;
  for (const UiBatch& b : f.ui) {
    const Rect r = Bounds(f, b);
    if (b.texture == TextureTable::Get().Intern("Ads/Partner.png")) {
      picture = true;
      EXPECT_TRUE(inPanel(r)) << Str(r);
    }
    if (b.texture == kGlyphTexture) {
      glyphs += b.count / 6;
      EXPECT_TRUE(inPanel(r)) << Str(r);
    }
    if (b.texture != kWhiteTexture) continue;
    for (uint32_t i = b.first; i < b.first + b.count; ++i) {
      const ColorVertex& v = f.uiVertices[i];
      band = band ||
             (v.color.r == shown.band.r && v.color.g == shown.band.g && v.color.b == shown.band.b);
      if (v.color.a == 0.85f) {
        closeLo = glm::min(closeLo, Vector2(v.position));
        closeHi = glm::max(closeHi, Vector2(v.position));
      }
    }
  }
  EXPECT_TRUE(picture);
  EXPECT_TRUE(band);
  const Rect close{closeLo.x, closeLo.y, closeHi.x - closeLo.x, closeHi.y - closeLo.y};
  EXPECT_TRUE(Near(close, ads.layout->close)) << Str(close);
  // The headline, title, subtitle, countdown ("Ends in 8 s") and the close mark.
  EXPECT_GE(glyphs, std::string("PARTNERQuestPlayableEndsin8sX").size());
}

// A video player publishes its frames under a name; an image naming it is drawn with that
// texture, and the frame carries the pixels and a version that tells the renderer to upload.
Ref<RawImage> MakeRawImage(const std::string& name, Transform* parent, const Placement& p,
                           const std::string& texture) {
  auto raw = MakeRect(name, parent, p)->gameObject().AddComponent<RawImage>();
  raw->texture = texture;
  return raw;
}

void Publish(const std::string& name, int width, int height, std::uint8_t shade) {
  VideoTexture& video = VideoTextures::Get(name);
  video.width = width;
  video.height = height;
  video.rgba.assign(static_cast<size_t>(width) * height * 4, shade);
  ++video.frames;
}

TEST_F(FrameBuilderTest, AnImageShowingAVideoCarriesItsLatestFrame) {
  auto canvas = MakeCanvas("Canvas");
  MakeRawImage("Video", &canvas->transform(), At({800, 400}, {320, 180}), "video:7");
  // A second image of the same video lists it once.
  MakeRawImage("Mirror", &canvas->transform(), At({200, 400}, {160, 90}), "video:7");
  Publish("video:7", 4, 2, 10);

  const DrawList& f = Build();
  ASSERT_EQ(f.videos.size(), 1u);
  const VideoFrame& v = f.videos[0];
  EXPECT_EQ(Name(v.texture), "video:7");
  EXPECT_EQ(v.width, 4);
  EXPECT_EQ(v.height, 2);
  EXPECT_EQ(v.version, 1u);
  ASSERT_NE(v.rgba, nullptr);
  EXPECT_EQ(v.rgba[0], 10);
  EXPECT_EQ(v.rgba[4 * 2 * 4 - 1], 10);
  ASSERT_EQ(f.ui.size(), 1u);
  EXPECT_EQ(Name(f.ui[0].texture), "video:7");
  EXPECT_EQ(f.ui[0].count, 12u);

  // The next frame shown, at a new size, comes with a newer version and its own pixels.
  Publish("video:7", 8, 4, 200);
  const DrawList& g = Build();
  ASSERT_EQ(g.videos.size(), 1u);
  EXPECT_EQ(g.videos[0].version, 2u);
  EXPECT_EQ(g.videos[0].width, 8);
  EXPECT_EQ(g.videos[0].height, 4);
  EXPECT_EQ(g.videos[0].rgba[8 * 4 * 4 - 1], 200);

  // Once the player lets the name go, the image is an ordinary picture again.
  VideoTextures::Release("video:7");
  EXPECT_TRUE(Build().videos.empty());
}

TEST_F(FrameBuilderTest, AVideoWithoutAFrameYetDrawsNothing) {
  auto canvas = MakeCanvas("Canvas");
  MakeRawImage("Video", &canvas->transform(), At({800, 400}, {320, 180}), "video:3");
  MakeRawImage("Picture", &canvas->transform(), At({200, 400}, {100, 100}), "Flags/Sunland.png");
  VideoTextures::Get("video:3");  // prepared name, nothing decoded

  const DrawList& f = Build();
  EXPECT_TRUE(f.videos.empty());
  ASSERT_EQ(f.ui.size(), 1u);
  EXPECT_EQ(Name(f.ui[0].texture), "Flags/Sunland.png");

  // A frame whose pixels fall short of its size is not handed to the renderer either.
  VideoTexture& broken = VideoTextures::Get("video:3");
  broken.width = 16;
  broken.height = 16;
  broken.rgba.assign(10, 0);
  broken.frames = 1;
  EXPECT_TRUE(Build().videos.empty());
}

}  // namespace
}  // namespace ss::test
