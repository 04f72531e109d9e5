// Small builders for interface tests: a canvas over the default 1080x1920 screen (scale 1, so
// canvas units are pixels unless a test picks another screen), rectangles and images placed
// by anchors, and a recorder component that notes every pointer event it is given.
#pragma once

#include <string>
#include <vector>

#include "TestRuntime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ss::test {

struct Placement {
  Vector2 anchorMin{0.5f, 0.5f};
  Vector2 anchorMax{0.5f, 0.5f};
  Vector2 pivot{0.5f, 0.5f};
  Vector2 position{0, 0};
  Vector2 size{100, 100};
};

inline Ref<RectTransform> MakeRect(const std::string& name, Transform* parent,
                                   const Placement& p = {}) {
  auto go = GameObject::Create(name);
  Ref<RectTransform> rt = go->ReplaceTransform<RectTransform>();
  if (parent) rt->SetParent(parent, false);
  rt->SetAnchorMin(p.anchorMin);
  rt->SetAnchorMax(p.anchorMax);
  rt->SetPivot(p.pivot);
  rt->SetSizeDelta(p.size);
  rt->SetAnchoredPosition(p.position);
  return rt;
}

// A rectangle centred at `center` (canvas units from the canvas's lower left) of `size`.
inline Placement At(Vector2 center, Vector2 size) {
  Placement p;
  p.anchorMin = p.anchorMax = {0, 0};
  p.position = center;
  p.size = size;
  return p;
}

inline Ref<Image> MakeImage(const std::string& name, Transform* parent, const Placement& p = {}) {
  auto rt = MakeRect(name, parent, p);
  return rt->gameObject().AddComponent<Image>();
}

inline Ref<Canvas> MakeCanvas(const std::string& name, int sortingOrder = 0) {
  auto go = GameObject::Create(name);
  auto canvas = go->AddComponent<Canvas>();
  canvas->sortingOrder = sortingOrder;
  return canvas;
}

inline bool Near(Rect a, Rect b, float eps = 0.01f) {
  return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps &&
         std::abs(a.width - b.width) < eps && std::abs(a.height - b.height) < eps;
}

inline std::string Str(Rect r) {
  return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
         ", " + std::to_string(r.height) + ")";
}

// Note "<label>.<event>" for every pointer event they are given: one for presses and clicks,
// one for drags, so a test can put handlers of one kind at several levels of a tree.
class UiRecorder : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerClickHandler {
 public:
  UiRecorder(std::vector<std::string>* journal, std::string label)
      : journal_(journal), label_(std::move(label)) {}
  void OnPointerDown(PointerEventData&) override { Note("down"); }
  void OnPointerUp(PointerEventData&) override { Note("up"); }
  void OnPointerClick(PointerEventData&) override { Note("click"); }

 private:
  void Note(const char* what) { journal_->push_back(label_ + "." + what); }
  std::vector<std::string>* journal_;
  std::string label_;
};

class UiDragRecorder : public Component,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IEndDragHandler {
 public:
  UiDragRecorder(std::vector<std::string>* journal, std::string label)
      : journal_(journal), label_(std::move(label)) {}
  void OnBeginDrag(PointerEventData&) override { Note("begin"); }
  void OnDrag(PointerEventData& d) override {
    lastDrag = d.position;
    Note("drag");
  }
  void OnEndDrag(PointerEventData&) override { Note("end"); }
  Vector2 lastDrag{0, 0};

 private:
  void Note(const char* what) { journal_->push_back(label_ + "." + what); }
  std::vector<std::string>* journal_;
  std::string label_;
};

class UiTest : public RuntimeTest {
 protected:
  void SetUp() override {
    runtime();
    eventSystem = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
  }

  void Tap(Vector2 p) {
    Input::QueueTap(p);
    RunFrames(1);
  }
  void Press(Vector2 p) {
    Input::QueuePointer(PointerEvent::Kind::Down, p);
    RunFrames(1);
  }
  void MoveTo(Vector2 p) {
    Input::QueuePointer(PointerEvent::Kind::Move, p);
    RunFrames(1);
  }
  void Release(Vector2 p) {
    Input::QueuePointer(PointerEvent::Kind::Up, p);
    RunFrames(1);
  }

  std::vector<std::string> journal;
  Ref<EventSystem> eventSystem;
};

}  // namespace ss::test
