// Object is the base of everything the scene owns; Ref<T> is the weak handle the game holds.
// A Ref tests false once its object has been destroyed, so game code never dangles.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>

namespace ss {

class Object;

// Shared between an object and every Ref to it; outlives the object.
struct ObjectLife {
  Object* object = nullptr;
  bool alive = true;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Objects and components are made and destroyed all through play (a ball a throw, its
  // effects): their memory comes from the pools (Pool.h), which serve a destroyed object's
  // block to the next object of its size. Each is built afresh by its constructor, so nothing
  // of an earlier object carries over, and its ObjectLife is new, so Refs to the old one stay
  // false.
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
  static void* operator new(std::size_t size, std::align_val_t align);
  static void operator delete(void* block, std::size_t size, std::align_val_t align) noexcept;

  uint64_t InstanceId() const { return id_; }
  const std::shared_ptr<ObjectLife>& Life() const { return life_; }
  bool IsAlive() const { return life_->alive; }

 protected:
  void MarkDead() { life_->alive = false; }

 private:
  friend class Scene;
  friend class GameObject;
  std::shared_ptr<ObjectLife> life_;
  uint64_t id_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) : ptr_(object) {
    if (object) life_ = static_cast<const Object*>(object)->Life();
  }
  Ref(T& object) : Ref(&object) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other)
      : life_(other.life_), ptr_(other.ptr_) {}

  explicit operator bool() const { return life_ && life_->alive; }
  T* get() const { return *this ? ptr_ : nullptr; }
  T* operator->() const {
    assert(*this && "use of a destroyed object");
    return ptr_;
  }
  T& operator*() const {
    assert(*this && "use of a destroyed object");
    return *ptr_;
  }
  void reset() {
    life_.reset();
    ptr_ = nullptr;
  }

  // Type test and down-cast; none when the object is gone or of another type.
  template <class U>
  Ref<U> As() const {
    return Ref<U>(dynamic_cast<U*>(get()));
  }

  // Two Refs are equal when they name the same live object, or are both none.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
  }
  bool operator==(std::nullptr_t) const { return !*this; }
  bool operator==(const T* other) const { return get() == other; }

 private:
  template <class U>
  friend class Ref;
  std::shared_ptr<ObjectLife> life_;
  T* ptr_ = nullptr;
};

}  // namespace ss
