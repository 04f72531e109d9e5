#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "platform/base/Log.h"
#include "platform/core/Camera.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Runtime.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Mask.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(Canvas);

namespace {
// Every canvas that has woken and is not destroyed yet, of any scene.
std::vector<Canvas*>& LiveCanvases() {
  static std::vector<Canvas*> live;
  return live;
}
}  // namespace

Canvas::~Canvas() {
  if (!listed_) return;
  auto& live = LiveCanvases();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
}

RectTransform& Canvas::rectTransform() const {
  return RectTransform::Require(gameObject());
}

void Canvas::Awake() {
  RectTransform::Require(gameObject());
  // A canvas is found only once its object is active, which is when it wakes.
  if (!listed_) LiveCanvases().push_back(this);
  listed_ = true;
}

void Canvas::OnEnable() {
  syncedLayout_ = 0;
  UpdateRect();
}

void Canvas::LateUpdate() {
  if (!isRootCanvas()) {
    syncedLayout_ = 0;  // a canvas above lays this tree out; on its own again it syncs anew
    return;
  }
  UpdateRect();
  // No layout value, placement or parent changed anywhere since this tree was last synced:
  // a sync would move nothing.
  if (syncedLayout_ != 0 && syncedLayout_ == RectTransform::layoutEpoch()) return;
  rectTransform().SyncTree();
  syncedLayout_ = RectTransform::layoutEpoch();
}

bool Canvas::isRootCanvas() const {
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (auto c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) return false;
  return true;
}

Canvas& Canvas::rootCanvas() {
  Canvas* root = this;
  for (const Transform* t = transform().parent(); t; t = t->parent())
    if (auto c = t->gameObject().GetComponent<Canvas>(); c && c->enabled()) root = c.get();
  return *root;
}

float Canvas::scaleFactor() const {
  if (renderMode == CanvasRenderMode::WorldSpace || !isRootCanvas()) return 1;
  const RuntimeOptions& o = Runtime::Get().options();
  if (o.screenWidth <= 0 || o.screenHeight <= 0) return 1;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0) {
    if (!warnedResolution_) Log::Warning("Canvas reference resolution is not positive: " + name());
    warnedResolution_ = true;
    return 1;
  }
  // Blend in log space, so that a screen twice as wide and half as high keeps scale 1.
  float w = std::log2(o.screenWidth / referenceResolution.x);
  float h = std::log2(o.screenHeight / referenceResolution.y);
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:
      return std::exp2(std::min(w, h));
    case ScreenMatchMode::Shrink:
      return std::exp2(std::max(w, h));
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  return std::exp2(Lerp(w, h, Clamp01(matchWidthOrHeight)));
}

void Canvas::UpdateRect() {
  if (renderMode == CanvasRenderMode::WorldSpace || !isRootCanvas()) return;
  RectTransform& rt = rectTransform();
  const RuntimeOptions& o = Runtime::Get().options();
  Vector2 screen(std::max(o.screenWidth, 0), std::max(o.screenHeight, 0));
  float scale = scaleFactor();
  // Set only what differs: every change re-places the whole tree below.
  if (rt.localScale() != Vector3(scale, scale, scale)) rt.SetLocalScale({scale, scale, scale});
  if (rt.localRotation() != Quaternion(1, 0, 0, 0)) rt.SetLocalRotation(Quaternion(1, 0, 0, 0));
  if (rt.anchorMin() != Vector2(0, 0)) rt.SetAnchorMin({0, 0});
  if (rt.anchorMax() != Vector2(0, 0)) rt.SetAnchorMax({0, 0});
  if (rt.pivot() != Vector2(0.5f, 0.5f)) rt.SetPivot({0.5f, 0.5f});
  if (rt.sizeDelta() != screen / scale) rt.SetSizeDelta(screen / scale);
  if (rt.anchoredPosition() != screen / 2.0f) rt.SetAnchoredPosition(screen / 2.0f);
  if (rt.localPosition().z != 0) {
    Vector3 p = rt.localPosition();
    rt.SetLocalPosition({p.x, p.y, 0});
  }
}

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> roots;
  Runtime* runtime = Runtime::Current();
  if (!runtime) return roots;
  const Scene& scene = runtime->scene();
  for (Canvas* canvas : LiveCanvases()) {
    const GameObject& go = canvas->gameObject();
    if (&go.scene() != &scene || canvas->destroying() || !canvas->enabled() ||
        !go.activeInHierarchy() || !canvas->isRootCanvas())
      continue;
    roots.push_back(canvas);
  }
  return roots;
}

void Canvas::ForceUpdateCanvases() {
  // The trees of two root canvases never overlap, so the order they are brought up to date in
  // does not matter.
  for (Canvas* canvas : RootCanvases()) {
    canvas->UpdateRect();
    canvas->rectTransform().SyncTree();
  }
}

namespace {

struct Collector {
  std::vector<Canvas::DrawItem> items;
  // (screen canvas, sortingOrder, canvas index) per item: labels in the world lie under every
  // screen canvas, as the scene they float in does.
  std::vector<std::tuple<bool, int, int>> keys;
  int canvasCount = 0;

  struct Context {
    Canvas* canvas = nullptr;
    int canvasIndex = -1;
    std::optional<Rect> clip;
  };

  static std::optional<Rect> Intersect(const std::optional<Rect>& a, Rect b) {
    if (!a) return b;
    float x0 = std::max(a->xMin(), b.xMin()), y0 = std::max(a->yMin(), b.yMin());
    float x1 = std::min(a->xMax(), b.xMax()), y1 = std::min(a->yMax(), b.yMax());
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
  }

  // The clip below this object: the one above it narrowed by its enabled masks. The masks
  // are looked at in place, not listed. `hidesOwnGraphic`: a mask that hides its own graphic.
  static std::optional<Rect> Clip(const Transform& t, std::optional<Rect> clip,
                                  bool* hidesOwnGraphic = nullptr) {
    const GameObject& go = t.gameObject();
    go.ForEachComponent<Mask>([&](Mask& mask) {
      if (!mask.enabled()) return;
      clip = Intersect(clip, mask.rectTransform().screenRect());
      if (hidesOwnGraphic) *hidesOwnGraphic = *hidesOwnGraphic || !mask.showMaskGraphic;
    });
    go.ForEachComponent<RectMask2D>([&](RectMask2D& mask) {
      if (mask.enabled()) clip = Intersect(clip, mask.rectTransform().screenRect());
    });
    return clip;
  }

  void Visit(Transform& t, Context ctx) {
    GameObject& go = t.gameObject();
    if (!go.activeSelf() || go.destroying()) return;
    if (auto canvas = go.GetComponent<Canvas>(); canvas && canvas->enabled()) {
      if (!ctx.canvas) canvas->UpdateRect();
      if (!ctx.canvas || canvas->overrideSorting) {
        ctx.canvas = canvas.get();
        ctx.canvasIndex = canvasCount++;
      }
    }
    bool hidesOwnGraphic = false;
    const std::optional<Rect> ownClip = Clip(t, ctx.clip, &hidesOwnGraphic);
    if (ctx.canvas) {
      for (auto& graphic : go.GetComponents<Graphic>()) {
        if (!graphic->isActiveAndEnabled()) continue;
        Canvas::DrawItem item;
        item.graphic = graphic;
        item.canvas = Ref<Canvas>(ctx.canvas);
        item.sortingOrder = ctx.canvas->sortingOrder;
        item.visible = !hidesOwnGraphic;
        item.clip = ownClip;
        items.push_back(std::move(item));
        keys.emplace_back(ctx.canvas->rootCanvas().renderMode != CanvasRenderMode::WorldSpace,
                          ctx.canvas->sortingOrder, ctx.canvasIndex);
      }
    }
    ctx.clip = ownClip;
    TransformList children = t.children();
    for (Transform* child : children) Visit(*child, ctx);
  }
};

}  // namespace

std::vector<Canvas::DrawItem> Canvas::GraphicsInDrawOrder() {
  Runtime* runtime = Runtime::Current();
  if (!runtime) return {};
  // Graphics are drawn only below a canvas, so the walk starts at the root canvases, in
  // hierarchy order, instead of at every object of the scene; the masks above a root canvas
  // clip it as they would on the way down.
  struct Start {
    std::vector<int> path;  // sibling indices from the scene root down
    Canvas* canvas;
  };
  std::vector<Start> starts;
  for (Canvas* canvas : RootCanvases()) {
    Start start{{}, canvas};
    bool destroying = false;
    for (const Transform* t = &canvas->transform(); t && !destroying; t = t->parent()) {
      destroying = t->gameObject().destroying();
      start.path.push_back(t->GetSiblingIndex());
    }
    if (destroying) continue;
    std::reverse(start.path.begin(), start.path.end());
    starts.push_back(std::move(start));
  }
  std::sort(starts.begin(), starts.end(),
            [](const Start& a, const Start& b) { return a.path < b.path; });
  Collector c;
  for (const Start& start : starts) {
    std::vector<const Transform*> above;
    for (const Transform* t = start.canvas->transform().parent(); t; t = t->parent())
      above.push_back(t);
    Collector::Context ctx;
    for (auto it = above.rbegin(); it != above.rend(); ++it) ctx.clip = c.Clip(**it, ctx.clip);
    c.Visit(start.canvas->transform(), ctx);
  }
  std::vector<size_t> order(c.items.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return c.keys[a] < c.keys[b]; });
  std::vector<DrawItem> sorted;
  sorted.reserve(order.size());
  for (size_t i : order) sorted.push_back(std::move(c.items[i]));
  return sorted;
}

}  // namespace ss
