#include <map>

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

std::vector<ContactEvent> ContactTracker::Collect(btCollisionDispatcher& dispatcher) {
  struct Meeting {
    const Sim* a;
    const Sim* b;
    Ref<Collider> ca, cb;
    std::vector<ContactPoint> points;  // as seen from a
  };
  std::map<std::pair<uint64_t, uint64_t>, Meeting> meetings;
  int manifolds = dispatcher.getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    const Sim* a = SimOf(m->getBody0());
    const Sim* b = SimOf(m->getBody1());
    if (!a || !b || !a->alive() || !b->alive()) continue;
    for (int k = 0; k < m->getNumContacts(); ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      if (pt.getDistance() > kContactOffset) continue;
      Ref<Collider> ca = a->ColliderAt(pt.m_index0);
      Ref<Collider> cb = b->ColliderAt(pt.m_index1);
      if (!ca || !cb) continue;
      uint64_t ia = ca->InstanceId(), ib = cb->InstanceId();
      auto key = ia < ib ? std::make_pair(ia, ib) : std::make_pair(ib, ia);
      auto [it, fresh] = meetings.try_emplace(key, Meeting{a, b, ca, cb, {}});
      Meeting& meeting = it->second;
      Vector3 point = (FromBt(pt.getPositionWorldOnA()) + FromBt(pt.getPositionWorldOnB())) * 0.5f;
      // Bullet's normal points from b towards a.
      Vector3 normal = FromBt(pt.m_normalWorldOnB);
      if (meeting.a != a) normal = -normal;
      meeting.points.push_back({point, normal, pt.getDistance()});
    }
  }
  std::set<std::pair<uint64_t, uint64_t>> now;
  std::vector<ContactEvent> events;
  for (auto& [key, m] : meetings) {
    now.insert(key);
    if (touching_.count(key)) continue;
    bool hasBody = static_cast<bool>(m.a->body) || static_cast<bool>(m.b->body);
    bool trigger = m.a->trigger || m.b->trigger;
    if (!hasBody) continue;
    if (!trigger && m.a->kind != Kind::Dynamic && m.b->kind != Kind::Dynamic) continue;
    Vector3 va = VelocityOf(*m.a), vb = VelocityOf(*m.b);
    auto side = [&](const Sim& self, const Sim& other, const Ref<Collider>& otherCollider,
                    Vector3 relative, bool flip) {
      ContactEvent e;
      e.self = self.ref;
      e.other = otherCollider;
      e.trigger = trigger;
      if (!trigger) {
        e.collision.collider = otherCollider;
        e.collision.gameObject = other.ref;
        if (other.kind == Kind::Dynamic || other.kind == Kind::Kinematic)
          e.collision.rigidbody = other.body;
        e.collision.relativeVelocity = relative;
        e.collision.contacts = m.points;
        if (flip)
          for (auto& c : e.collision.contacts) c.normal = -c.normal;
      }
      events.push_back(std::move(e));
    };
    side(*m.a, *m.b, m.cb, va - vb, false);
    side(*m.b, *m.a, m.ca, vb - va, true);
  }
  touching_ = std::move(now);
  return events;
}

void ContactTracker::Dispatch(std::vector<ContactEvent>& events) {
  for (ContactEvent& ev : events) {
    if (!ev.self || !ev.other) continue;
    // A snapshot: handlers may add, remove or destroy while being told. A disabled component
    // is told too (so it can enable itself); an object that was deactivated is not.
    std::vector<Ref<Component>> targets;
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
}

}  // namespace ss::physics_detail
