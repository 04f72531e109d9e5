/*
 * Builds one frame as a flat DrawList from the running scene. Build clears the list, then adds the
 * scene, the interface and the ads in that order, so the ads' quads come after those of the
 * interface. Everything drawn in screen pixels passes through scratch_: a helper fills it, and
 * Vertices turns it about the current pivot, appends it to a batch and empties it. Shadow casters
 * are split into those that stand still, kept from frame to frame in standing_, and the rest,
 * listed afresh. The list points at the builder's own glyph atlas and standing set, so the builder
 * must outlive its use.
 */
#include "platform/window/FrameBuilder.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <unordered_map>

#include "platform/anim/ParticleSystem.h"
#include "platform/base/Utf8.h"
#include "platform/core/Camera.h"
#include "platform/core/GameObject.h"
#include "platform/core/Runtime.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "platform/sdk/AdNetwork.h"
#include "platform/sdk/AdOverlay.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/IconAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/video/VideoTexture.h"
#include "platform/window/Primitives.h"
#include "platform/window/Visibility.h"

namespace ss {

namespace {

// The map is created on the first call, so a registration made during static start-up works
// whichever source file is initialised first.
std::unordered_map<std::type_index, GraphicMeshSource>& MeshSources() {
  static std::unordered_map<std::type_index, GraphicMeshSource> sources;
  return sources;
}

Color Mix(Color a, Color b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// Whether a shape hangs under an element of a screen canvas (shown in the interface).
bool UnderScreenCanvas(const Transform& t) {
  // The walk starts at the parent, so a canvas on the shape's own object does not count. The
  // nearest enabled canvas above it decides, by the render mode of its root canvas; plain
  // transforms in between are stepped over.
  for (const Transform* p = t.parent(); p; p = p->parent()) {
    if (!dynamic_cast<const RectTransform*>(p)) continue;
    if (auto canvas = p->gameObject().GetComponent<Canvas>(); canvas && canvas->enabled())
      return canvas->rootCanvas().renderMode != CanvasRenderMode::WorldSpace;
  }
  return false;
}

// Two absent clips are equal. The !a test also keeps the comparison from dereferencing an empty
// optional, since by then both are known to be set or unset together.
bool SameClip(const std::optional<Rect>& a, const std::optional<Rect>& b) {
  return a.has_value() == b.has_value() && (!a || *a == *b);
}

}  // namespace

// Registering the same type again replaces its earlier source.
void FrameBuilder::RegisterMeshSource(std::type_index type, GraphicMeshSource source) {
  MeshSources()[type] = std::move(source);
}

void FrameBuilder::Build(DrawList& out, int width, int height) {
  out.Clear();
  out.width = width;
  out.height = height;
  out.glyphs = &glyphs_;
  // With no Runtime the caller still gets a valid list: cleared, with its size and glyph atlas
  // set.
  if (!Runtime::Current()) return;
  AddScene(out);
  AddInterface(out);
  AddAdOverlay(out);
}

void FrameBuilder::AddScene(DrawList& out) {
  Scene& scene = Runtime::Get().scene();
  Ref<Camera> camera = Camera::main();
  // Without a main camera only a fixed sky gradient is set. Meshes, lines and particles are left
  // out and the shadow bookkeeping does not advance, but Build still goes on to the interface and
  // the ads.
  if (!camera) {
    out.skyTop = {0.2f, 0.24f, 0.32f, 1};
    out.skyBottom = {0.34f, 0.4f, 0.5f, 1};
    return;
  }
  // The camera's background is the colour of the sky's top; it fades to a light haze at the
  // horizon so the track stands out against it.
  out.skyTop = camera->backgroundColor;
  // A channel of 0.5 becomes 0.5 + 0.5 * 0.72 = 0.86.
  out.skyBottom = Mix(camera->backgroundColor, Color::White(), 0.72f);
  CameraView view;
  view.view = camera->worldToCameraMatrix();
  view.projection = camera->projectionMatrix();
  view.position = camera->transform().position();
  view.orthographic = camera->orthographic;
  out.camera = view;

  // Each shape at the detail its size on screen asks for, only where the camera (or, for its
  // shadow, the light's box) sees it.
  const Frustum seen(view.projection * view.view);
  out.lightViewProjection = LightViewProjection(view, out.lightDirection);
  const Frustum lit(out.lightViewProjection);
  // The shadow map's pixels per metre.
  const float shadowScale = kShadowMapSize / (2 * kShadowHalfExtent);
  for (const Ref<MeshRenderer>& r : scene.FindObjectsOfType<MeshRenderer>()) {
    if (!r->enabled()) continue;
    MeshDraw d;
    d.model = r->transform().localToWorldMatrix();
    d.color = r->material.color;
    d.texture = TextureOf(r->material);
    // The matrix is stored by columns: column 3 is the position, and the lengths of columns 0 to 2
    // are the scales along the axes. Taking the largest keeps the bounding sphere around the whole
    // shape when the scale is uneven: scales of 1, 3 and 0.5 turn a radius of 0.5 into 1.5.
    const Vector3 centre(d.model[3]);
    const float scale =
        std::max({glm::length(Vector3(d.model[0])), glm::length(Vector3(d.model[1])),
                  glm::length(Vector3(d.model[2]))});
    const float radius = PrimitiveRadius(r->shape, r->tubeRadius) * scale;
    // The segments go around the shape's axis: a long thin pole gets the detail its width
    // needs, not its length (each sliver would cross a whole column of pixels).
    const float around = AroundShare(r->shape, d.model);
    // Shapes in the interface go to a list of their own at a fixed level of detail. They skip both
    // frustum tests and the shadow tracking below, as the scene camera does not place them.
    if (UnderScreenCanvas(r->transform())) {
      d.mesh = MeshOf(r->shape, r->tubeRadius, 0);
      out.overlayMeshes.push_back(d);
      continue;
    }
    // Shapes less than half opaque cast no shadow. One that fades below the limit is no longer
    // passed to Stands, so SettleStanding forgets it and takes it out of the standing set.
    if (d.color.a >= 0.5f) {
      // Standing shapes cast into the shadow drawn once; moving ones into this frame's.
      MeshDraw caster = d;
      // The level comes from the size in shadow map pixels, not on screen, so it does not change
      // as the camera moves. That matters because Stands treats a changed mesh as a movement.
      caster.mesh = MeshOf(r->shape, r->tubeRadius,
                           MeshLevelFor(r->shape, 2 * radius * around * shadowScale));
      // Stands has to be tested first: it stamps the shape as seen this frame, even when the
      // light's box misses it. With the tests swapped, a standing shape outside the box would be
      // forgotten.
      if (!Stands(r, caster, radius) && lit.Sees(centre, radius))
        out.shadowCasters.push_back(caster);
    }
    // This comes after the shadow part because a shape outside the view can still throw its shadow
    // into it.
    if (!seen.Sees(centre, radius)) continue;
    const float pixels = ScreenDiameter(view, out.height, centre, radius);
    d.mesh = MeshOf(r->shape, r->tubeRadius, MeshLevelFor(r->shape, pixels * around));
    d.distance = glm::length(centre - view.position);
    out.meshes.push_back(d);
  }
  SortForDrawing(out.meshes);
  // Must follow the whole mesh loop, since it drops each watched shape that the loop did not
  // stamp.
  SettleStanding();
  out.standing = &standing_;
  // The new epoch starts only after the Stands calls, which compare against the old one. Movements
  // made from here until the next frame's loop are then noticed there.
  poseEpoch_ = Transform::AdvancePoseEpoch();

  // The columns of the inverted view matrix are the camera's axes in world space. Right and up
  // span the particle quads; back points from the scene towards the viewer.
  Matrix4 cameraToWorld = glm::inverse(view.view);
  Vector3 camRight = glm::normalize(Vector3(cameraToWorld[0]));
  Vector3 camUp = glm::normalize(Vector3(cameraToWorld[1]));
  Vector3 camBack = glm::normalize(Vector3(cameraToWorld[2]));
  auto tri = [&](const ColorVertex& a, const ColorVertex& b, const ColorVertex& c) {
    out.triangles.push_back(a);
    out.triangles.push_back(b);
    out.triangles.push_back(c);
  };

  for (const Ref<LineRenderer>& line : scene.FindObjectsOfType<LineRenderer>()) {
    if (!line->enabled() || line->positionCount() < 2) continue;
    Matrix4 m = line->useWorldSpace ? Matrix4(1) : line->transform().localToWorldMatrix();
    const auto& p = line->positions();
    // A loop has one segment more, which joins the last point to the first through the remainder
    // below: 4 points give 3 segments when open and 4 when closed.
    int n = static_cast<int>(p.size()), segments = line->loop ? n : n - 1;
    for (int i = 0; i < segments; ++i) {
      Vector3 a = Vector3(m * Vector4(p[i], 1)), b = Vector3(m * Vector4(p[(i + 1) % n], 1));
      // Width and colour run by segment number, not by length: with 4 segments, the second goes
      // from 0.25 to 0.5 however long it is.
      float ta = static_cast<float>(i) / segments, tb = static_cast<float>(i + 1) / segments;
      // The ribbon is widened at right angles to both the segment and the direction to the camera,
      // so it shows its flat side. In an orthographic view that direction is the same everywhere;
      // otherwise it is taken at the segment's first end and used for both.
      Vector3 toCamera = view.orthographic ? camBack : glm::normalize(view.position - a);
      Vector3 side = glm::cross(b - a, toCamera);
      float len = glm::length(side);
      // A segment of no length, or one pointing straight at the camera, has no sideways direction.
      // Skipping it avoids a division by zero.
      if (len < 1e-6f) continue;
      side /= len;
      float wa = Lerp(line->startWidth, line->endWidth, ta) / 2;
      float wb = Lerp(line->startWidth, line->endWidth, tb) / 2;
      Color ca = Mix(line->startColor, line->endColor, ta) * line->material.color;
      Color cb = Mix(line->startColor, line->endColor, tb) * line->material.color;
      ColorVertex a0{a - side * wa, ca, {0.5f, 0.5f}}, a1{a + side * wa, ca, {0.5f, 0.5f}};
      ColorVertex b0{b - side * wb, cb, {0.5f, 0.5f}}, b1{b + side * wb, cb, {0.5f, 0.5f}};
      tri(a0, b0, b1);
      tri(a0, b1, a1);
    }
  }

  for (const Ref<ParticleSystem>& system : scene.FindObjectsOfType<ParticleSystem>()) {
    if (!system->enabled() || system->particles().empty()) continue;
    Matrix4 m = system->transform().localToWorldMatrix();
    for (const Particle& particle : system->particles()) {
      Vector3 c = Vector3(m * Vector4(particle.position, 1));
      // The system's transform moves the particle's centre, but its scale does not change the
      // size, which is taken in world units.
      float h = particle.size / 2;
      Color col = particle.color;
      Vector3 r = camRight * h, u = camUp * h;
      ColorVertex v0{c - r - u, col, {0, 0}}, v1{c + r - u, col, {1, 0}};
      ColorVertex v2{c + r + u, col, {1, 1}}, v3{c - r + u, col, {0, 1}};
      tri(v0, v1, v2);
      tri(v0, v2, v3);
    }
  }
}

// Counts the frames a caster has kept its pose and mesh. On the 30th such frame in a row it
// becomes standing, and the same frame's SettleStanding puts it into the set, so it leaves the
// moving list without a gap. When a standing caster moves, false is returned at once and it goes
// back into the moving list that frame.
bool FrameBuilder::Stands(const Ref<MeshRenderer>& renderer, const MeshDraw& caster, float radius) {
  Watched& w = watched_[renderer.get()];
  // A newly inserted entry holds no renderer yet. Resetting it also keeps counts and flags from
  // carrying over to another renderer found under the same key.
  if (w.renderer.get() != renderer.get()) {
    w = Watched();
    w.renderer = renderer;
  }
  w.seen = frame_;
  const bool moved = poseEpoch_ == 0 || renderer->transform().PoseChangedSince(poseEpoch_) ||
                     w.caster.mesh != caster.mesh;
  w.caster = caster;
  w.radius = radius;
  if (moved) {
    w.still = 0;
    if (w.standing) {
      w.standing = false;
      // From now on the shape can't stand again while it is watched, so one that keeps stopping
      // and starting does not force the standing set to be remade each time.
      w.moves = true;
      standingChanged_ = true;
    }
  } else if (!w.moves && !w.standing && ++w.still >= kStillFrames) {
    w.standing = true;
    standingChanged_ = true;
  }
  return w.standing;
}

// Runs once per frame, after the Stands calls. The version rises only when the set has changed,
// which tells a reader of standing_ that a shadow drawn from the old set is out of date.
void FrameBuilder::SettleStanding() {
  for (auto it = watched_.begin(); it != watched_.end();) {
    if (it->second.seen == frame_) {
      ++it;
      continue;
    }
    // Losing a shape that was not standing leaves the set as it was, so only a standing one asks
    // for a remake.
    standingChanged_ = standingChanged_ || it->second.standing;
    it = watched_.erase(it);
  }
  // The stamps of the next frame must differ from this one's, or shapes that vanish would never be
  // dropped.
  ++frame_;
  if (!standingChanged_) return;
  standingChanged_ = false;
  ++standing_.version;
  standing_.casters.clear();
  // The box starts inside out, so the first caster sets both corners. A centre of (2, 0, 5) with
  // radius 1 gives (1, -1, 4) to (3, 1, 6).
  Vector3 lower(1e30f), upper(-1e30f);
  for (const auto& [key, w] : watched_) {
    if (!w.standing) continue;
    standing_.casters.push_back(w.caster);
    const Vector3 centre(w.caster.model[3]);
    lower = glm::min(lower, centre - Vector3(w.radius));
    upper = glm::max(upper, centre + Vector3(w.radius));
  }
  // An empty set gets a box of zero size instead of the inside-out starting values.
  standing_.lower = standing_.casters.empty() ? Vector3(0) : lower;
  standing_.upper = standing_.casters.empty() ? Vector3(0) : upper;
}

TextureHandle FrameBuilder::TextureOf(const Material& material) {
  // The handle is made once per path and kept on the material beside the path it stands for.
  if (material.texture.empty()) return kWhiteTexture;
  // Comparing the paths catches a material whose texture was changed after its handle was made; 0
  // means no handle has been made yet.
  if (material.drawHandle == 0 || material.drawHandlePath != material.texture) {
    material.drawHandle = TextureTable::Get().Intern(material.texture).id;
    material.drawHandlePath = material.texture;
  }
  return {material.drawHandle};
}

// A torus mesh depends on its tube radius, so it is looked up in the table each time. The other
// shapes are kept by shape and level after their first use. The level must be below kMeshLevels,
// as it indexes the array unchecked.
MeshHandle FrameBuilder::MeshOf(PrimitiveShape shape, float tubeRadius, int level) {
  if (shape == PrimitiveShape::Torus) return MeshTable::Get().Intern({shape, tubeRadius, level});
  const auto index = static_cast<size_t>(shape);
  if (index >= primitives_.size()) return {};
  MeshHandle& handle = primitives_[index][static_cast<size_t>(level)];
  if (handle.id == 0) handle = MeshTable::Get().Intern({shape, 0, level});
  return handle;
}

// Moves the triangles waiting in scratch_ into the list. Helpers lay them out upright, and the
// rotation is applied here, so text, images and fills turn alike.
void FrameBuilder::Vertices(DrawList& out, TextureHandle texture, const std::optional<Rect>& clip) {
  if (scratch_.empty()) return;
  if (cos_ != 1 || sin_ != 0)
    for (ColorVertex& v : scratch_) {
      // With the pivot at (100, 50) and a quarter turn (cosine 0, sine 1), the point (110, 50)
      // lands on (100, 60).
      float dx = v.position.x - pivot_.x, dy = v.position.y - pivot_.y;
      v.position.x = pivot_.x + dx * cos_ - dy * sin_;
      v.position.y = pivot_.y + dx * sin_ + dy * cos_;
    }
  // Only the last batch may grow, because joining an earlier one would change what is drawn over
  // what. Quads with textures A, A, B, A make three batches of 12, 6 and 6 vertices.
  if (out.ui.empty() || out.ui.back().texture != texture || !SameClip(out.ui.back().clip, clip)) {
    UiBatch batch;
    batch.texture = texture;
    batch.clip = clip;
    batch.first = static_cast<uint32_t>(out.uiVertices.size());
    out.ui.push_back(std::move(batch));
  }
  out.uiVertices.insert(out.uiVertices.end(), scratch_.begin(), scratch_.end());
  out.ui.back().count += static_cast<uint32_t>(scratch_.size());
  scratch_.clear();
}

// Two triangles sharing the diagonal from lower left to upper right. A uv box with y 0.25 and
// height 0.5 gives v 0.75 at the bottom edge and 0.25 at the top.
void FrameBuilder::Quad(DrawList& out, Rect r, Rect uv, Color c, TextureHandle texture,
                        const std::optional<Rect>& clip) {
  // Pictures are uploaded top row first, so a v that grows upwards reads 1 - v.
  ColorVertex v0{{r.xMin(), r.yMin(), 0}, c, {uv.xMin(), 1 - uv.yMin()}};
  ColorVertex v1{{r.xMax(), r.yMin(), 0}, c, {uv.xMax(), 1 - uv.yMin()}};
  ColorVertex v2{{r.xMax(), r.yMax(), 0}, c, {uv.xMax(), 1 - uv.yMax()}};
  ColorVertex v3{{r.xMin(), r.yMax(), 0}, c, {uv.xMin(), 1 - uv.yMax()}};
  scratch_.insert(scratch_.end(), {v0, v1, v2, v0, v2, v3});
  Vertices(out, texture, clip);
}

void FrameBuilder::RoundedQuad(DrawList& out, Rect r, float radius, float softness, Color c,
                               const std::optional<Rect>& clip) {
  float hw = r.width / 2, hh = r.height / 2;
  // The radius can't exceed half the shorter side: a 100 × 40 box asking for 30 gets 20, which
  // makes its ends half circles.
  radius = std::clamp(radius, 0.0f, std::min(hw, hh));
  float grow = softness;
  Vector2 centre = r.center();
  Vector4 shape{hw, hh, radius, softness};
  // Here uv carries the offset from the centre in pixels, not a place in a picture, and the shape
  // vector keeps the true half sizes. A 100 × 40 box with softness 8 has its corners at (±58, ±28)
  // but a shape of 50 by 20.
  auto at = [&](float sx, float sy) {
    float dx = sx * (hw + grow), dy = sy * (hh + grow);
    return ColorVertex{{centre.x + dx, centre.y + dy, 0}, c, {dx, dy}, shape};
  };
  ColorVertex v0 = at(-1, -1), v1 = at(1, -1), v2 = at(1, 1), v3 = at(-1, 1);
  scratch_.insert(scratch_.end(), {v0, v1, v2, v0, v2, v3});
  Vertices(out, kRoundedTexture, clip);
}

void FrameBuilder::RadialFill(DrawList& out, Rect r, Rect uv, float fill, int origin,
                              bool clockwise, Color c, TextureHandle texture, float radius,
                              const std::optional<Rect>& clip) {
  constexpr float kTurn = 6.28318531f;
  float hw = r.width / 2, hh = r.height / 2;
  if (fill <= 0 || hw <= 0 || hh <= 0) return;
  Vector2 centre = r.center();
  bool rounded = texture == kRoundedTexture;
  Vector4 shape{hw, hh, std::clamp(radius, 0.0f, std::min(hw, hh)), 0};
  // Origins 0 to 3 give 270, 0, 90 and 180 degrees, which are the bottom, right, top and left
  // edges.
  float start = kTurn / 4 * static_cast<float>((origin % 4 + 3) % 4);  // bottom at -90 degrees
  // Angles grow anticlockwise because y points up, so a clockwise fill sweeps negatively. The
  // share is capped at one full turn.
  float sweep = (clockwise ? -1.0f : 1.0f) * kTurn * std::min(fill, 1.0f);
  auto vertex = [&](float angle) {
    Vector2 d(std::cos(angle), std::sin(angle));
    float t = std::min(std::abs(d.x) > 1e-6f ? hw / std::abs(d.x) : 1e9f,
                       std::abs(d.y) > 1e-6f ? hh / std::abs(d.y) : 1e9f);
    Vector2 off = d * t;
    Vector2 tex = rounded ? off
                          : Vector2(uv.x + uv.width * (off.x + hw) / r.width,
                                    1 - (uv.y + uv.height * (off.y + hh) / r.height));
    return ColorVertex{
        {centre.x + off.x, centre.y + off.y, 0}, c, tex, rounded ? shape : Vector4(0)};
  };
  // Made from an edge point only to take over its colour and shape; position and uv are then set
  // to the centre.
  ColorVertex middle = vertex(0);
  middle.position = {centre.x, centre.y, 0};
  middle.uv = rounded ? Vector2(0) : Vector2(uv.x + uv.width / 2, 1 - (uv.y + uv.height / 2));
  // The fan's outer points: both ends and every corner of the box between them.
  float corners[4] = {std::atan2(hh, hw), std::atan2(hh, -hw), std::atan2(-hh, -hw),
                      std::atan2(-hh, hw)};
  float angles[6] = {start};
  int count = 1;
  float lo = std::min(start, start + sweep), hi = std::max(start, start + sweep);
  float inside[16];
  int found = 0;
  // The corner angles lie within half a turn of zero, while the sweep can run from -360 to 630
  // degrees, so each is tried at four whole-turn shifts. The strict comparison leaves out a corner
  // that falls exactly on an end, which would make an empty triangle.
  for (float corner : corners)
    for (float k : {-kTurn, 0.0f, kTurn, 2 * kTurn})
      if (corner + k > lo && corner + k < hi) inside[found++] = corner + k;
  std::sort(inside, inside + found);
  // The points must follow the direction of the sweep. Half a turn clockwise from the top of a
  // square visits 90, 45, -45 and -90 degrees, which makes three triangles.
  if (clockwise) std::reverse(inside, inside + found);
  // At most four corners fit in a turn, and the limit of 5 keeps the last of the six places for
  // the end angle.
  for (int i = 0; i < found && count < 5; ++i) angles[count++] = inside[i];
  angles[count++] = start + sweep;
  for (int i = 0; i + 1 < count; ++i) {
    scratch_.push_back(middle);
    scratch_.push_back(vertex(angles[i]));
    scratch_.push_back(vertex(angles[i + 1]));
  }
  Vertices(out, texture, clip);
}

void FrameBuilder::AddInterface(DrawList& out) {
  for (const Canvas::DrawItem& item : Canvas::GraphicsInDrawOrder()) {
    if (!item.visible || !item.graphic) continue;
    Graphic& g = *item.graphic;
    Color color = g.drawColor();
    // Below one step of an 8-bit channel (1/255 is about 0.0039) the element would hardly show, so
    // no geometry is made.
    if (color.a <= 0.002f) continue;
    Rect screen = g.rectTransform().screenRect();

    auto& sources = MeshSources();
    // The lookup uses the graphic's exact run-time type, so a class derived from a registered one
    // is not found. It comes before the size test, so such a mesh may be drawn even if its own
    // rectangle is empty.
    if (auto it = sources.find(typeid(g)); it != sources.end()) {
      std::string name;
      size_t start = scratch_.size();
      it->second(g, scratch_, name);
      TextureHandle texture = TextureTable::Get().Intern(name);
      Matrix4 m = g.transform().localToWorldMatrix();
      // A mesh of icon sprites (flying gems) maps its 0-1 coordinates into the icon's cell.
      Rect cell{0, 0, 1, 1};
      if (std::optional<Rect> icon = IconAtlas::Get().Find(name)) {
        cell = *icon;
        texture = kIconTexture;
      }
      // Only vertices the source has just appended are converted from local space; z is dropped
      // because the interface is flat.
      for (size_t i = start; i < scratch_.size(); ++i) {
        ColorVertex& v = scratch_[i];
        v.position = Vector3(m * Vector4(v.position, 1));
        v.position.z = 0;
        v.uv = {cell.x + v.uv.x * cell.width, 1 - (cell.y + v.uv.y * cell.height)};
      }
      Vertices(out, texture, item.clip);
      continue;
    }
    if (screen.width <= 0 || screen.height <= 0) continue;
    // A label in the world behind the camera has no place on the screen.
    if (const Camera* eye = g.rectTransform().eventCamera()) {
      // One corner at or before the near plane is enough to leave the whole element out; it is not
      // cut at the plane.
      bool behind = false;
      for (const Vector3& corner : g.rectTransform().worldCorners())
        behind = behind || eye->WorldToScreenPoint(corner).z <= eye->nearClipPlane;
      if (behind) continue;
    }

    // An element on a screen-space canvas is laid out upright at its lower-left corner and
    // turned by its rotation; one in a world-space canvas keeps its box on screen.
    cos_ = 1, sin_ = 0;
    if (!g.rectTransform().eventCamera()) {
      auto corners = g.rectTransform().worldCorners();
      // Corner 0 is the lower left, 1 the upper left and 3 the lower right. The bottom edge gives
      // the rotation: (60, 80) means a width of 100, cosine 0.6 and sine 0.8.
      Vector2 o(corners[0]), right = Vector2(corners[3]) - o, up = Vector2(corners[1]) - o;
      float width = glm::length(right), height = glm::length(up);
      // Tilts of up to a thousandth of the width, 0.2 pixels on a 200 pixel element, count as
      // upright and keep the plain screen rectangle. The test on x catches an element turned by
      // half a turn, whose bottom edge is level too.
      if (width > 0 && height > 0 && (right.x < 0 || std::abs(right.y) > 1e-3f * width)) {
        pivot_ = o;
        cos_ = right.x / width;
        sin_ = right.y / width;
        screen = {o.x, o.y, width, height};
      }
    }

    if (auto* text = dynamic_cast<Text*>(&g)) {
      Rect local = text->rectTransform().rect();
      // Screen pixels per layout unit, used to bring font sizes, corner radii and shadows to the
      // screen's scale.
      float scale = local.width > 0 ? screen.width / local.width : 1;
      AddText(out, *text, screen, scale, color, item.clip);
    } else if (auto* image = dynamic_cast<Image*>(&g)) {
      TextureHandle texture = kWhiteTexture;
      Rect r = screen, uv{0, 0, 1, 1};
      std::optional<Rect> cell;
      if (IconAtlas::IsIcon(image->sprite)) {
        if ((cell = IconAtlas::Get().Find(image->sprite))) {
          texture = kIconTexture;
          uv = *cell;
        }
        // Centres a square of the shorter side: 120 × 80 becomes 80 × 80, moved in by 20 from the
        // left.
        if (image->preserveAspect) {
          float side = std::min(r.width, r.height);
          r = {r.x + (r.width - side) / 2, r.y + (r.height - side) / 2, side, side};
        }
      }
      // A sprite without a cell in the icon atlas is looked up as a texture of its own; an image
      // with no sprite stays on the white texture.
      if (!image->sprite.empty() && !cell) texture = TextureTable::Get().Intern(image->sprite);
      Rect local = image->rectTransform().rect();
      float scale = local.width > 0 ? screen.width / local.width : 1;
      if (image->type == ImageType::Filled && image->fillMethod == FillMethod::Radial360) {
        bool rounded = image->sprite.empty() && image->cornerRadius > 0;
        RadialFill(out, r, uv, image->fill(), image->fillOrigin, image->fillClockwise, color,
                   rounded ? kRoundedTexture : texture, image->cornerRadius * scale, item.clip);
        continue;
      }
      // The box and its uv are cut by the same share, so the picture is uncovered rather than
      // squeezed. A quarter fill from the far end of a 200 pixel width starts at 150, is 50 wide
      // and reads uv from 0.75 to 1.
      if (image->type == ImageType::Filled) {
        float f = image->fill();
        bool fromEnd = image->fillOrigin == 1;
        if (image->fillMethod == FillMethod::Vertical) {
          if (fromEnd) r.y += r.height * (1 - f), uv.y += uv.height * (1 - f);
          r.height *= f;
          uv.height *= f;
        } else {
          if (fromEnd) r.x += r.width * (1 - f), uv.x += uv.width * (1 - f);
          r.width *= f;
          uv.width *= f;
        }
        if (f <= 0) continue;
      }
      // Corners and shadows apply only to images without a sprite. The shadow goes first so that
      // it lies beneath, and its alpha is multiplied by the element's so that both fade together.
      if (image->sprite.empty() && (image->cornerRadius > 0 || image->shadowSoftness > 0)) {
        if (image->shadowSoftness > 0) {
          Color shade = image->shadowColor;
          shade.a *= color.a;
          Rect cast{r.x + image->shadowOffset.x * scale, r.y + image->shadowOffset.y * scale,
                    r.width, r.height};
          RoundedQuad(out, cast, image->cornerRadius * scale, image->shadowSoftness * scale, shade,
                      item.clip);
        }
        RoundedQuad(out, r, image->cornerRadius * scale, 0, color, item.clip);
      } else {
        Quad(out, r, uv, color, texture, item.clip);
      }
    } else if (auto* raw = dynamic_cast<RawImage*>(&g)) {
      if (const VideoTexture* video =
              raw->texture.empty() ? nullptr : VideoTextures::Find(raw->texture)) {
        // A video shows nothing until its first frame is decoded.
        if (video->width <= 0 || video->height <= 0 ||
            video->rgba.size() < static_cast<size_t>(video->width) * video->height * 4)
          continue;
        AddVideo(out, raw->texture, *video);
      }
      Quad(out, screen, raw->uvRect, color, TextureTable::Get().Intern(raw->texture), item.clip);
    }
  }
  // The ads are drawn next through the same helpers and must not inherit the last element's
  // rotation.
  cos_ = 1, sin_ = 0;
}

// Several images can show one video, so a texture already listed is not added twice. The pixels
// are not copied: the list points into the video's buffer, which must stay unchanged in place
// while the list is in use.
void FrameBuilder::AddVideo(DrawList& out, const std::string& name, const VideoTexture& video) {
  const TextureHandle texture = TextureTable::Get().Intern(name);
  for (const VideoFrame& listed : out.videos)
    if (listed.texture == texture) return;
  VideoFrame frame;
  frame.texture = texture;
  frame.width = video.width;
  frame.height = video.height;
  // The count of decoded frames serves as the version, so a new picture can be told from the old
  // without comparing pixels.
  frame.version = video.frames;
  frame.rgba = video.rgba.data();
  out.videos.push_back(std::move(frame));
}

void FrameBuilder::AddText(DrawList& out, const Text& text, Rect screen, float scale, Color color,
                           const std::optional<Rect>& clip) {
  if (text.text.empty()) return;
  // The lines are those the layout measured, so wrapping and panel sizes agree with what is
  // drawn; glyphs are rendered at the on-screen size for crisp edges.
  std::vector<Text::Line> lines = text.lines();
  Rect local = text.rectTransform().rect();
  float lh = text.lineHeight();
  size_t count = lines.size();
  if (text.verticalOverflow == VerticalWrapMode::Truncate && lh > 0) {
    // The small allowance absorbs rounding: a height of 59.9 with lines of 20 gives 3.005 and so
    // three lines, not two. At least one line is kept even in a box too low for it.
    size_t fit = static_cast<size_t>(std::floor(local.height / lh + 0.01f));
    count = std::min(count, std::max<size_t>(fit, 1));
  }
  float total = static_cast<float>(count) * lh;
  // The alignment counts row by row from the top left, three to a row: 5 is column 2, row 1, the
  // middle right.
  int column = static_cast<int>(text.alignment) % 3, row = static_cast<int>(text.alignment) / 3;
  // Measured upwards from the box's bottom. With a height of 100 and 40 of text, the top of the
  // text is at 100, 70 or 40.
  float top = row == 0 ? local.height : row == 1 ? (local.height + total) / 2 : total;
  Font& font = Font::Get(text.fontStyle);
  int size = text.pixelSize();
  int px = std::max(1, static_cast<int>(std::lround(size * scale)));
  float ascender = font.Ascender(static_cast<float>(size));
  float gap = (lh - font.LineHeight(static_cast<float>(size))) / 2;
  for (size_t i = 0; i < count; ++i) {
    const Text::Line& line = lines[i];
    float x = column == 0   ? 0
              : column == 1 ? (local.width - line.width) / 2
                            : local.width - line.width;
    // Each line's spare height is shared equally above and below the glyphs. With top 70, gap 2,
    // ascender 16 and line height 24, the baselines are at 52 and 28.
    float baseline = top - gap - ascender - static_cast<float>(i) * lh;
    float penX = screen.x + x * scale, penY = screen.y + baseline * scale;
    for (char32_t c : utf8::Decode(line.text)) {
      if (const GlyphAtlas::Glyph* glyph = glyphs_.Find(c, px, text.fontStyle)) {
        // Each glyph is placed on a whole pixel, while the pen keeps its fraction, so rounding
        // errors do not add up along the line.
        Rect r{std::round(penX) + glyph->left, std::round(penY) + glyph->top - glyph->height,
               static_cast<float>(glyph->width), static_cast<float>(glyph->height)};
        // The atlas box is turned over here because Quad turns v over again. A glyph from 0.1 to
        // 0.3 becomes y 0.7, and Quad reads 0.3 at its bottom edge.
        Rect uv{glyph->uv.x, 1 - glyph->uv.yMax(), glyph->uv.width, glyph->uv.height};
        Quad(out, r, uv, color, kGlyphTexture, clip);
      }
      // The pen moves on even when the atlas gives no glyph, so the following characters keep
      // their places.
      penX += font.Advance(c, static_cast<float>(size)) * scale;
    }
  }
}

// Draws one centred line without wrapping or clipping. The width has to be summed first to find
// where the pen starts; sizes are already in screen pixels, so nothing is scaled.
void FrameBuilder::Label(DrawList& out, const std::string& text, Rect box, int pixelSize,
                         Color color, bool bold) {
  FontStyle style = bold ? FontStyle::Bold : FontStyle::Normal;
  Font& font = Font::Get(style);
  std::u32string chars = utf8::Decode(text);
  float width = 0;
  for (char32_t c : chars) width += font.Advance(c, static_cast<float>(pixelSize));
  float penX = box.x + (box.width - width) / 2;
  // Centres the span from descender to ascender, with the descender counted as negative. In a box
  // 50 high, 16 and -4 put the baseline at 19, so the text covers 15 to 35.
  float penY = box.y + (box.height - font.Ascender(static_cast<float>(pixelSize)) -
                        font.Descender(static_cast<float>(pixelSize))) /
                           2;
  for (char32_t c : chars) {
    if (const GlyphAtlas::Glyph* glyph = glyphs_.Find(c, pixelSize, style)) {
      Rect r{std::round(penX) + glyph->left, std::round(penY) + glyph->top - glyph->height,
             static_cast<float>(glyph->width), static_cast<float>(glyph->height)};
      Rect uv{glyph->uv.x, 1 - glyph->uv.yMax(), glyph->uv.width, glyph->uv.height};
      Quad(out, r, uv, color, kGlyphTexture, std::nullopt);
    }
    penX += font.Advance(c, static_cast<float>(pixelSize));
  }
}

void FrameBuilder::AddAdOverlay(DrawList& out) {
  AdNetwork* network = AdNetwork::Find();
  const AdOverlay* overlay = network ? network->overlay() : nullptr;
  if (!overlay) return;
  const float w = static_cast<float>(out.width), h = static_cast<float>(out.height);
  // Sizes are given for a shorter side of 540 pixels: on 1080 × 1920 the unit is 2, so the banner
  // is 768 wide and 100 high.
  const float unit = std::min(w, h) / 540;
  if (std::optional<AdOverlay::Banner> banner = overlay->bannerAd()) {
    float bw = std::min(w, 320 * unit * 1.2f), bh = 50 * unit;
    float bx = banner->horizontalGravity == banner_code::kLeft    ? 0
               : banner->horizontalGravity == banner_code::kRight ? w - bw
                                                                  : (w - bw) / 2;
    // y grows upwards, so the top of the screen is the larger value; anything but top goes to the
    // bottom edge.
    float by = banner->verticalGravity == banner_code::kTop ? h - bh : 0;
    Quad(out, {bx, by, bw, bh}, {0, 0, 1, 1}, {0.12f, 0.13f, 0.18f, 0.92f}, kWhiteTexture, {});
    Label(out, banner->text, {bx, by, bw, bh}, static_cast<int>(16 * unit), {1, 1, 1, 1}, false);
  }
  std::optional<AdOverlay::FullScreen> ad = overlay->fullScreenAd();
  if (!ad) return;
  AdOverlay::Layout layout = overlay->LayoutOn(out.width, out.height);
  // A dark sheet over the whole screen, banner included, since that was added before it.
  Quad(out, {0, 0, w, h}, {0, 0, 1, 1}, {0.05f, 0.06f, 0.1f, 0.82f}, kWhiteTexture, {});
  Rect p = layout.panel;
  Quad(out, p, {0, 0, 1, 1}, {0.98f, 0.97f, 0.93f, 1}, kWhiteTexture, {});
  Rect band{p.x, p.yMax() - p.height * 0.3f, p.width, p.height * 0.3f};
  Quad(out, band, {0, 0, 1, 1}, ad->band, kWhiteTexture, {});
  Label(out, ad->headline, band, static_cast<int>(44 * unit), {1, 1, 1, 1}, true);
  if (!ad->picture.empty()) {
    // A square between the subtitle and the countdown.
    float side = std::min(p.width * 0.5f, p.height * 0.11f);
    // The square is at most 0.11 of the panel high, so it ends by 0.395, between the countdown's
    // box, which ends at 0.28, and the subtitle's at 0.4.
    Quad(out, {p.x + (p.width - side) / 2, p.y + p.height * 0.285f, side, side}, {0, 0, 1, 1},
         {1, 1, 1, 1}, TextureTable::Get().Intern(ad->picture), {});
  }
  Label(out, ad->title, {p.x, p.y + p.height * 0.5f, p.width, p.height * 0.14f},
        static_cast<int>(30 * unit), {0.16f, 0.18f, 0.26f, 1}, true);
  Label(out, ad->subtitle, {p.x, p.y + p.height * 0.4f, p.width, p.height * 0.1f},
        static_cast<int>(22 * unit), {0.4f, 0.42f, 0.5f, 1}, false);
  const float secondsLeft = std::max(0.0f, ad->lengthSeconds - ad->elapsedSeconds);
  // Rounding up means 4.2 seconds left reads as 5, and "Finished" appears only once no time at all
  // remains.
  int left = static_cast<int>(std::ceil(secondsLeft));
  Label(out, left > 0 ? fmt::format("Ends in {} s", left) : std::string("Finished"),
        {p.x, p.y + p.height * 0.12f, p.width, p.height * 0.16f}, static_cast<int>(34 * unit),
        {0.16f, 0.18f, 0.26f, 1}, true);
  // An ad with no length shows a full bar, which also avoids dividing by zero.
  float shown = ad->lengthSeconds > 0 ? Clamp01(ad->elapsedSeconds / ad->lengthSeconds) : 1;
  Rect bar{p.x + p.width * 0.1f, p.y + p.height * 0.08f, p.width * 0.8f, 8 * unit};
  Quad(out, bar, {0, 0, 1, 1}, {0.85f, 0.85f, 0.88f, 1}, kWhiteTexture, {});
  Quad(out, {bar.x, bar.y, bar.width * shown, bar.height}, {0, 0, 1, 1}, {0.3f, 0.78f, 0.42f, 1},
       kWhiteTexture, {});
  Quad(out, layout.close, {0, 0, 1, 1}, {0.16f, 0.18f, 0.26f, 0.85f}, kWhiteTexture, {});
  Label(out, "X", layout.close, static_cast<int>(layout.close.height * 0.55f), {1, 1, 1, 1}, true);
}

}  // namespace ss
