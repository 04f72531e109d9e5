// Template members of GameObject; included by Transform.h once every type they use is complete.
#pragma once

#include <type_traits>
#include <typeinfo>

namespace ss {

namespace detail {
// The component as a T, or null. A final T is its exact type, so one type comparison does
// what a dynamic_cast's walk of the class tree does; the interface looks up per frame the
// same few final types on every object above an element. The game and its tests are each one
// statically linked program, where the linker keeps one type_info per type, so comparing
// their addresses is exact; type_info's own == would compare the names' text on every miss.
template <class T>
T* ComponentAs(Component* c) {
  if constexpr (std::is_final_v<T>)
    return c && &typeid(*c) == &typeid(T) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}
}  // namespace detail

template <class T>
Ref<T> GameObject::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroying_) return Ref<T>(t);
  return {};
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponents() const {
  std::vector<Ref<T>> out;
  for (auto& c : components_)
    if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroying_) out.emplace_back(t);
  return out;
}

template <class T, class F>
void GameObject::ForEachComponent(F&& f) const {
  for (auto& c : components_)
    if (auto* t = detail::ComponentAs<T>(c.get()); t && !c->destroying_) f(*t);
}

template <class T>
Ref<T> GameObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy()) return {};
  if (auto r = GetComponent<T>()) return r;
  for (Transform* child : transform_->children())
    if (auto r = child->gameObject().GetComponentInChildren<T>(includeInactive)) return r;
  return {};
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<Ref<T>> out;
  if (!includeInactive && !activeInHierarchy()) return out;
  for (auto& r : GetComponents<T>()) out.push_back(r);
  for (Transform* child : transform_->children())
    for (auto& r : child->gameObject().GetComponentsInChildren<T>(includeInactive))
      out.push_back(r);
  return out;
}

template <class T>
Ref<T> GameObject::GetComponentInParent() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (auto r = t->gameObject().GetComponent<T>()) return r;
  return {};
}

}  // namespace ss
