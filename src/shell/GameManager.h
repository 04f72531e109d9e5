// The screen stack: at most one current full-screen state and, over it, a stack of popups.
// Screens open by class from their templates under prefabPath + class name, close with
// their hide animation, and the back key goes to whatever is on top.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/TypeRegistry.h"
#include "shell/GameState.h"

namespace ss {

class Canvas;
class Prefab;

// A screen class as the history keeps it: its template name and a type test.
struct StateClass {
  std::type_index type = typeid(void);
  std::string name;
  bool (*is)(const Component&) = nullptr;

  template <class T>
  static StateClass Of() {
    return {typeid(T), TypeRegistry::NameOf<T>(),
            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }};
  }
  friend bool operator==(const StateClass& a, const StateClass& b) { return a.type == b.type; }
};

class GameManager : public Base {
 public:
  std::string prefabPath = "Menus/";
  Ref<ss::Canvas> canvas;
  std::vector<StateClass> typeStack;       // element 0 is the class of the current state
  std::vector<Ref<GameState>> stateStack;  // open popups, element 0 on top
  std::function<void(Ref<GameState>)> OnBackButton = [](Ref<GameState>) {};
  std::function<void(Ref<GameState>)> OnOpenState = [](Ref<GameState>) {};

  // The scene's manager, found and cached on first use; made (and kept across scene loads)
  // when the scene has none.
  static Ref<GameManager> Game();

  bool IsEmpty() const;
  Ref<ss::Canvas> Canvas() const { return canvas; }
  Ref<GameState> CurrentPopup() const;
  Ref<GameState> CurrentState() const { return currentState_; }

  template <class T>
  Ref<T> OpenState(bool resetStack) {
    return OpenState(StateClass::Of<T>(), resetStack).template As<T>();
  }
  Ref<GameState> OpenState(const StateClass& cls, bool resetStack);
  Ref<GameState> CloseCurrentState();

  template <class T>
  Ref<T> OpenPopup() {
    return OpenPopup(StateClass::Of<T>()).template As<T>();
  }
  template <class T>
  Ref<T> OpenPopup(const Prefab* templ) {
    return OpenPopup(StateClass::Of<T>(), templ).template As<T>();
  }
  template <class T>
  Ref<T> OpenPopup(const Ref<GameObject>& templ) {
    return OpenPopup(StateClass::Of<T>(), templ).template As<T>();
  }
  Ref<GameState> OpenPopup(const StateClass& cls);
  Ref<GameState> OpenPopup(const StateClass& cls, const Prefab* templ);
  Ref<GameState> OpenPopup(const StateClass& cls, const Ref<GameObject>& templ);

  bool ClosePopup(const Ref<GameState>& popup);
  int ClosePopup(bool closeAll);
  GameManager& Back(const Ref<GameState>& gameState);
  void AttachState(const Ref<GameState>& panel);

  // Editor reset: makes sure the template folder exists under the assets.
  virtual void Reset();

  template <class V>
  void Fields(V& v) {
    Base::Fields(v);
    v("prefabPath", prefabPath);
    v("canvas", canvas);
  }

 protected:
  void LateUpdate() override;

 private:
  std::shared_ptr<const Prefab> LoadTemplate(const StateClass& cls) const;
  // Makes the live copy of a template, with the template's name; none without a T on it.
  Ref<GameState> MakeLive(const StateClass& cls, const Ref<GameObject>& copy) const;
  Ref<GameState> AdoptPopup(const StateClass& cls, const Ref<GameObject>& copy);
  void Retire(const Ref<GameState>& screen, const char* kind);
  // Forgets popups whose objects were destroyed outside the manager.
  void DropDeadPopups();

  Ref<GameState> currentState_;
};

}  // namespace ss
