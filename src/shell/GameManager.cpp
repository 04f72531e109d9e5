#include "shell/GameManager.h"

#include <algorithm>
#include <filesystem>

#include "platform/base/Log.h"
#include "platform/core/Camera.h"
#include "platform/core/FieldIO.h"
#include "platform/core/Input.h"
#include "platform/core/Prefab.h"
#include "platform/core/Resources.h"
#include "platform/core/Runtime.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace ss {

SS_COMPONENT(GameManager);

namespace {
struct GameManagerSlot {
  Ref<GameManager> game;
};
}  // namespace

Ref<GameManager> GameManager::Game() {
  auto& slot = Runtime::Get().State<GameManagerSlot>();
  if (!slot.game) slot.game = Runtime::Get().scene().FindObjectOfType<GameManager>();
  if (!slot.game) {
    Ref<GameObject> host = GameObject::Host();
    // The host object may already carry a manager, so one is added only when it has none.
    slot.game = host->GetComponent<GameManager>();
    if (!slot.game) slot.game = host->AddComponent<GameManager>();
  }
  return slot.game;
}

// Once a state has been opened this stays false even with every popup closed, because the methods
// here never leave the history empty again.
bool GameManager::IsEmpty() const {
  return !currentState_ && !CurrentPopup() && typeStack.empty();
}

namespace {
// A popup whose object was destroyed outside the manager (or is being destroyed).
bool IsDead(const Ref<GameState>& popup) {
  return !popup || popup->gameObject().destroying();
}
}  // namespace

// Being const, it skips dead entries instead of erasing them; they stay in the list until a
// ClosePopup call drops them.
Ref<GameState> GameManager::CurrentPopup() const {
  for (const auto& popup : stateStack)
    if (!IsDead(popup)) return popup;
  return {};
}

void GameManager::DropDeadPopups() {
  std::erase_if(stateStack, IsDead);
}

// With the default prefabPath, a class registered as Popup_Confirm is loaded from
// Menus/Popup_Confirm.
std::shared_ptr<const Prefab> GameManager::LoadTemplate(const StateClass& cls) const {
  auto prefab = Resources::LoadPrefab(prefabPath + cls.name);
  if (!prefab) Log::Error("game could not find " + cls.name);
  return prefab;
}

// Takes the first component that passes the class test, which a subclass passes too. The cast to
// GameState is unchecked, so cls must describe a class derived from it. A copy without a match is
// destroyed at once, so no ownerless screen stays in the scene.
Ref<GameState> GameManager::MakeLive(const StateClass& cls, const Ref<GameObject>& copy) const {
  if (!copy) return {};
  for (auto& c : copy->components())
    if (cls.is(*c)) return Ref<GameState>(static_cast<GameState*>(c.get()));
  Log::Error("game could not find " + cls.name + " on its template");
  copy->scene().DestroyImmediate(*copy);
  return {};
}

void GameManager::Retire(const Ref<GameState>& screen, const char* kind) {
  if (!screen) return;
  // A screen on its way out takes no more presses: during its hide animation they belong to
  // the screen that replaced it (a second tap on start would start a second run).
  Ref<CanvasGroup> group = screen->GetComponent<CanvasGroup>();
  if (!group) group = screen->gameObject().AddComponent<CanvasGroup>();
  group->interactable = false;
  group->blocksRaycasts = false;
  // PreClose starts the hide animations and returns how long they need; the object has to live
  // that long.
  float delay = screen->PreClose();
  Log::Info(std::string("Close ") + kind + " " + screen->gameObject().name());
  Destroy(Ref<GameObject>(screen->gameObject()), delay);
}

Ref<GameState> GameManager::OpenState(const StateClass& cls, bool resetStack) {
  auto templ = LoadTemplate(cls);
  if (!templ) return {};
  // The new screen is made first: a template without its state leaves the old one current
  // and the history as it was, so the back key still works.
  auto next = MakeLive(cls, Instantiate(*templ));
  if (!next) {
    Log::Error("State " + cls.name + " could not be opened; staying in the current state");
    return {};
  }
  Retire(currentState_, "state");
  if (resetStack) typeStack.clear();
  // With history [Level, Menu], opening Shop gives [Shop, Level, Menu], or just [Shop] with
  // resetStack. Opening Level again leaves the history alone, though a fresh copy still replaces
  // the live screen.
  if (typeStack.empty() || !(typeStack.front() == cls)) typeStack.insert(typeStack.begin(), cls);
  currentState_ = next;
  Log::Info("Open state " + currentState_->gameObject().name());
  AttachState(currentState_);
  OnOpenState(currentState_);
  return currentState_;
}

Ref<GameState> GameManager::CloseCurrentState() {
  // The last class in the history is the root: there is nothing to go back to, so the current
  // screen stays.
  if (typeStack.size() <= 1) return currentState_;
  const StateClass previous = typeStack[1];
  auto templ = LoadTemplate(previous);
  if (!templ) return currentState_;
  // As in OpenState: the screen to go back to is made before the current one closes.
  auto next = MakeLive(previous, Instantiate(*templ));
  if (!next) {
    Log::Error("State " + previous.name + " could not be opened; staying in the current state");
    return currentState_;
  }
  // Puts the previous class at index 0, keeping element 0 the class of the current state, which
  // OpenState's duplicate test relies on.
  typeStack.erase(typeStack.begin());
  Retire(currentState_, "state");
  currentState_ = next;
  Log::Info("Open state " + currentState_->gameObject().name());
  AttachState(currentState_);
  OnOpenState(currentState_);
  return currentState_;
}

Ref<GameState> GameManager::OpenPopup(const StateClass& cls) {
  auto templ = LoadTemplate(cls);
  if (!templ) return {};
  return OpenPopup(cls, templ.get());
}

Ref<GameState> GameManager::OpenPopup(const StateClass& cls, const Prefab* templ) {
  if (!templ) return {};
  return AdoptPopup(cls, Instantiate(*templ));
}

Ref<GameState> GameManager::OpenPopup(const StateClass& cls, const Ref<GameObject>& templ) {
  if (!templ) return {};
  return AdoptPopup(cls, Instantiate(templ));
}

Ref<GameState> GameManager::AdoptPopup(const StateClass& cls, const Ref<GameObject>& copy) {
  Ref<GameState> popup = MakeLive(cls, copy);
  if (!popup) return {};
  stateStack.insert(stateStack.begin(), popup);
  Resources::UnloadUnusedAssets();
  Log::Info("Open popup " + popup->gameObject().name());
  AttachState(popup);
  OnOpenState(popup);
  return popup;
}

// Fills in a camera only where none is set. A panel with its own canvas is not moved under the
// shared one; it just borrows that canvas's camera.
void GameManager::AttachState(const Ref<GameState>& panel) {
  if (!panel) return;
  if (!canvas) canvas = Runtime::Get().scene().FindObjectOfType<ss::Canvas>();
  if (canvas && !canvas->worldCamera) canvas->worldCamera = Camera::main();
  auto* rect = dynamic_cast<RectTransform*>(&panel->transform());
  if (!rect) return;  // a non-interface screen stays where it was made
  if (auto own = panel->GetComponent<ss::Canvas>()) {
    if (!own->worldCamera && canvas) own->worldCamera = canvas->worldCamera;
    return;
  }
  if (!canvas) {
    Log::Warning("No canvas for " + panel->gameObject().name());
    return;
  }
  rect->SetParent(&canvas->transform(), false);
}

bool GameManager::ClosePopup(const Ref<GameState>& which) {
  // A copy: `which` may be an element of the stack itself (ClosePopup(false) passes the top),
  // and erasing it would slide the next popup under the reference.
  const Ref<GameState> popup = which;
  DropDeadPopups();
  if (IsDead(popup)) return false;
  auto it = std::find(stateStack.begin(), stateStack.end(), popup);
  if (it == stateStack.end()) return false;
  // Leaves the stack before the hide animation starts, so CurrentPopup already gives the next
  // popup and a second close of this one returns false.
  stateStack.erase(it);
  Retire(popup, "popup");
  return true;
}

// Returns how many popups remain: with three open, a single close gives 2 and closeAll gives 0.
// Dead entries are dropped first, or a single close could be spent on one of them.
int GameManager::ClosePopup(bool closeAll) {
  DropDeadPopups();
  while (!stateStack.empty()) {
    ClosePopup(stateStack.front());
    if (!closeAll) return static_cast<int>(stateStack.size());
  }
  return 0;
}

// A screen that is neither an open popup nor the current state changes nothing and raises no
// callback. On the root state nothing closes, yet OnBackButton still fires; it receives whatever
// is on top after the step.
GameManager& GameManager::Back(const Ref<GameState>& gameState) {
  if (!ClosePopup(gameState)) {
    if (!gameState || !(gameState == currentState_)) return *this;
    CloseCurrentState();
  }
  OnBackButton(CurrentPopup() ? CurrentPopup() : currentState_);
  return *this;
}

void GameManager::LateUpdate() {
  if (!Input::GetKeyDown(KeyCode::Escape)) return;
  if (auto popup = CurrentPopup())
    popup->Back();
  else if (currentState_)
    currentState_->Back();
}

void GameManager::Reset() {
  std::error_code ec;
  std::filesystem::create_directories(Runtime::Get().resources().root() / prefabPath, ec);
}

}  // namespace ss
