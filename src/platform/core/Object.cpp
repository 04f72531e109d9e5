#include "platform/core/Object.h"

#include <atomic>

#include "platform/base/Pool.h"

namespace ss {

namespace {
std::atomic<uint64_t> next_id{1};
}

void* Object::operator new(std::size_t size) {
  return pool::Allocate(size);
}

void Object::operator delete(void* block, std::size_t size) noexcept {
  pool::Free(block, size);
}

// Types aligned beyond the pools' grain take the heap.
void* Object::operator new(std::size_t size, std::align_val_t align) {
  return ::operator new(size, align);
}

void Object::operator delete(void* block, std::size_t, std::align_val_t align) noexcept {
  // The unsized form: compilers without sized deallocation declare only that one.
  ::operator delete(block, align);
}

Object::Object()
    : life_(std::allocate_shared<ObjectLife>(pool::Allocator<ObjectLife>())), id_(next_id++) {
  life_->object = this;
}

Object::~Object() {
  life_->alive = false;
  life_->object = nullptr;
}

}  // namespace ss
