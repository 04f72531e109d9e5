// Small helpers for the engine's lists of pointers.
#pragma once

#include <algorithm>
#include <vector>

namespace ss {

// Removes the one entry `x` from a list that holds each pointer once. The search starts at the
// back, where a just-made object's entry sits while it is moved under its parent.
template <class T, class A>
void EraseOne(std::vector<T*, A>& list, const T* x) {
  auto it = std::find(list.rbegin(), list.rend(), x);
  if (it != list.rend()) list.erase(std::next(it).base());
}

}  // namespace ss
