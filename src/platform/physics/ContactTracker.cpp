#include <algorithm>

#include "platform/physics/BulletSim.h"

namespace ss::physics_detail {

namespace {

// Shapes closer than this count as touching (contacts begin a little before overlap).
constexpr float kContactOffset = 0.01f;

Vector3 VelocityOf(const Sim& s) {
  if (s.kind == Kind::Dynamic) return s.stepVelocity;
  if (s.kind == Kind::Kinematic && s.co) return FromBt(s.rb()->getLinearVelocity());
  return Vector3(0);
}

}  // namespace

// Room for the contacts of a busy race from the start, so its steps do not grow the lists.
ContactTracker::ContactTracker() {
  touches_.reserve(256);
  touching_.reserve(128);
  now_.reserve(128);
  targets_.reserve(16);
}

size_t ContactTracker::Collect(btCollisionDispatcher& dispatcher,
                               std::vector<ContactEvent>& events) {
  touches_.clear();
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const Sim* a = SimOf(m->getBody0());
    const Sim* b = SimOf(m->getBody1());
    if (!a || !b || !a->alive() || !b->alive()) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > kContactOffset) continue;
      Collider* ca = a->ColliderAt(pt.m_index0).get();
      Collider* cb = b->ColliderAt(pt.m_index1).get();
      if (!ca || !cb) continue;
      uint64_t ia = ca->InstanceId(), ib = cb->InstanceId();
      Vector3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
      // Bullet's normal points from b towards a.
      Vector3 normal = FromBt(pt.m_normalWorldOnB);
      touches_.push_back({ia < ib ? Key(ia, ib) : Key(ib, ia),
                          static_cast<uint32_t>(touches_.size()),
                          a,
                          b,
                          ca,
                          cb,
                          {point, normal, pt.getDistance()}});
    }
  }
  // Pairs in id order, each pair's points in the order they were reported; the first point
  // of a pair decides which side is `a`.
  std::sort(touches_.begin(), touches_.end(), [](const Touch& x, const Touch& y) {
    return x.key != y.key ? x.key < y.key : x.order < y.order;
  });

  now_.clear();
  size_t count = 0;
  for (size_t first = 0; first < touches_.size();) {
    size_t last = first + 1;
    while (last < touches_.size() && touches_[last].key == touches_[first].key) ++last;
    const Touch& m = touches_[first];
    now_.push_back(m.key);
    const size_t begin = first;
    first = last;
    if (std::binary_search(touching_.begin(), touching_.end(), m.key)) continue;
    bool hasBody = static_cast<bool>(m.a->body) || static_cast<bool>(m.b->body);
    bool trigger = m.a->trigger || m.b->trigger;
    if (!hasBody) continue;
    if (!trigger && m.a->kind != Kind::Dynamic && m.b->kind != Kind::Dynamic) continue;
    Vector3 va = VelocityOf(*m.a), vb = VelocityOf(*m.b);
    auto side = [&](const Sim& self, const Sim& other, Collider* otherCollider, Vector3 relative,
                    bool flip) {
      if (count == events.size()) events.emplace_back();
      ContactEvent& e = events[count++];
      e.self = self.ref;
      e.other = Ref<Collider>(otherCollider);
      e.trigger = trigger;
      e.collision.contacts.clear();
      if (trigger) {
        e.collision.collider.reset();
        e.collision.gameObject.reset();
        e.collision.rigidbody.reset();
        e.collision.relativeVelocity = Vector3(0);
        return;
      }
      e.collision.collider = e.other;
      e.collision.gameObject = other.ref;
      e.collision.rigidbody.reset();
      if (other.kind == Kind::Dynamic || other.kind == Kind::Kinematic)
        e.collision.rigidbody = other.body;
      e.collision.relativeVelocity = relative;
      for (size_t i = begin; i < last; ++i) {
        ContactPoint c = touches_[i].point;
        // Points reported with the pair the other way round face the other way.
        if (touches_[i].a != m.a) c.normal = -c.normal;
        if (flip) c.normal = -c.normal;
        e.collision.contacts.push_back(c);
      }
    };
    side(*m.a, *m.b, m.cb, va - vb, false);
    side(*m.b, *m.a, m.ca, vb - va, true);
  }
  std::swap(touching_, now_);
  return count;
}

void ContactTracker::Dispatch(std::vector<ContactEvent>& events, size_t count) {
  // The buffers are taken while in use, so a handler that steps the world again gets its own.
  std::vector<Ref<Component>> targets = std::move(targets_);
  for (size_t i = 0; i < count; ++i) {
    ContactEvent& ev = events[i];
    if (!ev.self || !ev.other) continue;
    // A snapshot: handlers may add, remove or destroy while being told. A disabled component
    // is told too (so it can enable itself); an object that was deactivated is not.
    targets.clear();
    for (auto& c : ev.self->components()) targets.emplace_back(c.get());
    for (auto& target : targets) {
      if (!target || !ev.other || !ev.self || !ev.self->activeInHierarchy()) continue;
      if (ev.trigger) {
        if (auto* h = dynamic_cast<ITriggerEnterHandler*>(target.get()))
          h->OnTriggerEnter(*ev.other);
      } else if (auto* h = dynamic_cast<ICollisionEnterHandler*>(target.get())) {
        h->OnCollisionEnter(ev.collision);
      }
    }
  }
  targets.clear();
  targets_ = std::move(targets);
}

}  // namespace ss::physics_detail
