// Template members of GameObject; included by Transform.h once every type they use is complete.
#pragma once

namespace ss {

template <class T>
Ref<T> GameObject::GetComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return Ref<T>(t);
  return {};
}

template <class T>
std::vector<Ref<T>> GameObject::GetComponents() const {
  std::vector<Ref<T>> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.emplace_back(t);
  return out;
}

template <class T, class F>
void GameObject::ForEachComponent(F&& f) const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) f(*t);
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
