#include "platform/core/Object.h"

#include <atomic>

namespace ss {

namespace {
std::atomic<uint64_t> next_id{1};
}

Object::Object() : life_(std::make_shared<ObjectLife>()), id_(next_id++) {
  life_->object = this;
}

Object::~Object() {
  life_->alive = false;
  life_->object = nullptr;
}

}  // namespace ss
