#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsRegistry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Engine.h"
#include "engine/scene/FrameModules.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace cr {

namespace {

// A static collider's extent along the sort axis.
struct StaticEntry {
  float lo;
  float hi;
  Collider* c;
};

struct Pair {
  std::uint64_t a;  // serial of ca, lower than b
  std::uint64_t b;
  Collider* ca;
  Collider* cb;
  bool operator<(const Pair& o) const { return a != o.a ? a < o.a : b < o.b; }
  bool operator==(const Pair& o) const { return a == o.a && b == o.b; }
};

// What the step keeps between steps; who takes part is in PhysicsRegistry.
struct PhysicsWorld {
  // Classification, rebuilt when a collider or body comes or goes.
  std::vector<Collider*> dynamics;
  std::vector<Rigidbody*> dynamicBodies;              // body of dynamics[i]
  std::vector<std::size_t> dynamicTriggers;           // indices into dynamics of the triggers
  std::vector<std::size_t> dynamicHints;              // where each one's static lookup ended last step
  std::vector<char> dynamicIsTrigger;                 // isTrigger of dynamics[i] when listed
  std::vector<std::vector<Collider*>> bodyColliders;  // by body slot, for the ground test
  std::vector<Collider*> statics;                     // every static collider
  std::vector<std::uint64_t> staticVersions;          // transform version seen for statics[i]
  std::vector<Vector3> staticShape;                   // center and size seen, 2 per static
  std::uint64_t watchedSeen = 0;                      // Transform::watchedChanges() when versions were read
  std::vector<StaticEntry> sorted;                    // ordinary statics, sorted by lo
  std::vector<Collider*> big;                         // outsized statics, tested against everything
  int axis = 2;
  float maxSpan = 0;  // largest extent of an entry in `sorted` along the axis
  std::vector<Bounds> scratchBoxes;  // for BuildSorted, kept to reuse their memory
  std::vector<float> scratchSpans;
  std::vector<float> scratchMedian;

  std::vector<Pair> current;  // overlapping pairs, sorted
  std::vector<Pair> found;    // scratch
  std::vector<Pair> began;    // scratch

  bool ground = false;
  float groundY = 0;
  std::uint64_t enters = 0;
};

constexpr FrameModule kPhysicsStep{.name = "physics", .reset = &Physics::Reset, .fixedStep = &Physics::Step};

PhysicsWorld& ThePhysicsWorld();

void ForgetOverlaps(Collider& c) {
  std::erase_if(ThePhysicsWorld().current, [&c](const Pair& p) { return p.ca == &c || p.cb == &c; });
}

// The world; its first use puts the physics step into the frame loop (where the first collider or
// body has put it already, unless the game set the ground before making one). Never destroyed, as
// the registry, so that colliders of an engine still alive when the program ends find it there
// when they leave.
PhysicsWorld& ThePhysicsWorld() {
  static PhysicsWorld* const world = [] {
    RegisterFrameModule(kPhysicsStep);
    PhysicsRegistry::Get().colliderLeft = &ForgetOverlaps;
    return new PhysicsWorld();
  }();
  return *world;
}

float Axis(const Vector3& v, int axis) { return v[axis]; }

// First index of `s` whose lo is not below `v`, searched outwards from `hint` (where the same
// collider's search ended in the last step): a body moves little between steps, so this usually
// takes a probe or two instead of a full binary search.
std::size_t LowerBoundFrom(const std::vector<StaticEntry>& s, float v, std::size_t hint) {
  const std::size_t n = s.size();
  hint = std::min(hint, n);
  std::size_t lo = 0, hi = n;
  if (hint < n && s[hint].lo < v) {
    lo = hint + 1;
    std::size_t step = 1;
    while (lo + step - 1 < n && s[lo + step - 1].lo < v) {
      lo += step;
      step *= 2;
    }
    hi = std::min(n, lo + step - 1);
  } else {
    hi = hint;
    std::size_t step = 1;
    while (hi >= step && !(s[hi - step].lo < v)) {
      hi -= step;
      step *= 2;
    }
    lo = hi >= step ? hi - step + 1 : 0;
  }
  auto it = std::lower_bound(s.begin() + static_cast<std::ptrdiff_t>(lo), s.begin() + static_cast<std::ptrdiff_t>(hi),
                             v, [](const StaticEntry& e, float x) { return e.lo < x; });
  return static_cast<std::size_t>(it - s.begin());
}

}  // namespace

// The world's helpers, friends of Collider and Rigidbody.
struct PhysicsInternals {
  static void BuildSorted(PhysicsWorld& w);
  static void Classify(PhysicsWorld& w);
  static bool RefreshStatics(PhysicsWorld& w);
  static Collider* ResolveSolids(PhysicsWorld& w, Rigidbody& rb, const Bounds& before, Vector3& p, const Vector3& old);
  static void Integrate(PhysicsWorld& w, float dt);
  static void AddPair(PhysicsWorld& w, Collider* x, Collider* y);
  static void Detect(PhysicsWorld& w);
  static void SendSide(const Ref<Collider>& receiver, const Ref<Collider>& other);
};

// Full rebuild of the sorted static list: axis of greatest extent, outsized entries set apart.
void PhysicsInternals::BuildSorted(PhysicsWorld& w) {
  w.sorted.clear();
  w.big.clear();
  if (w.statics.empty()) return;
  std::vector<Bounds>& boxes = w.scratchBoxes;
  boxes.clear();
  for (Collider* c : w.statics) boxes.push_back(c->bounds());
  Bounds all = boxes[0];
  for (const Bounds& b : boxes) {
    all.min = glm::min(all.min, b.min);
    all.max = glm::max(all.max, b.max);
  }
  const Vector3 ext = all.size();
  w.axis = ext.x >= ext.y && ext.x >= ext.z ? 0 : (ext.y >= ext.z ? 1 : 2);
  std::vector<float>& spans = w.scratchSpans;
  spans.clear();
  for (const Bounds& b : boxes) spans.push_back(Axis(b.size(), w.axis));
  std::vector<float>& tmp = w.scratchMedian;
  tmp.assign(spans.begin(), spans.end());
  std::nth_element(tmp.begin(), tmp.begin() + static_cast<std::ptrdiff_t>(tmp.size() / 2), tmp.end());
  const float median = tmp[tmp.size() / 2];
  // A floor or wall along the whole track would widen every lookup; such colliders are few and are
  // tested one by one instead.
  const float limit = std::max(median * 8.0f, 1e-3f);
  w.maxSpan = 0;
  for (std::size_t i = 0; i < w.statics.size(); ++i) {
    Collider* c = w.statics[i];
    if (spans[i] > limit && w.statics.size() > 4) {
      w.big.push_back(c);
      continue;
    }
    const Bounds& b = boxes[i];
    w.sorted.push_back({Axis(b.min, w.axis), Axis(b.max, w.axis), c});
    w.maxSpan = std::max(w.maxSpan, spans[i]);
  }
  std::sort(w.sorted.begin(), w.sorted.end(), [](const StaticEntry& a, const StaticEntry& b) { return a.lo < b.lo; });
}

void PhysicsInternals::Classify(PhysicsWorld& w) {
  w.dynamics.clear();
  w.dynamicBodies.clear();
  w.dynamicTriggers.clear();
  w.dynamicIsTrigger.clear();
  w.statics.clear();
  w.staticVersions.clear();
  w.staticShape.clear();
  const PhysicsRegistry& members = PhysicsRegistry::Get();
  w.bodyColliders.assign(members.bodies.size(), {});
  for (Collider* c : members.colliders) {
    if (Rigidbody* b = c->attachedRigidbody()) {
      c->gameObject().transform().SetWatched(false);
      if (c->isTrigger) w.dynamicTriggers.push_back(w.dynamics.size());
      w.dynamicIsTrigger.push_back(c->isTrigger);
      w.dynamics.push_back(c);
      w.dynamicBodies.push_back(b);
      w.bodyColliders[static_cast<std::size_t>(b->physicsSlot_)].push_back(c);
    } else {
      w.statics.push_back(c);
      c->gameObject().transform().SetWatched(true);
      w.staticVersions.push_back(c->gameObject().transform().version());
      w.staticShape.push_back(c->center);
      w.staticShape.push_back(c->size);
    }
  }
  w.dynamicHints.assign(w.dynamics.size(), 0);
  BuildSorted(w);
  w.watchedSeen = Transform::watchedChanges();
  PhysicsRegistry::Get().changed = false;
}

// Notices static colliders that moved or changed shape (and ones that now belong to a body).
// Returns false when the classification must be redone.
bool PhysicsInternals::RefreshStatics(PhysicsWorld& w) {
  const std::size_t n = w.statics.size();
  Collider* const* statics = w.statics.data();
  const Vector3* shape = w.staticShape.data();
  // Bitwise compares: the common case (nothing changed) is a handful of instructions.
  auto sameShape = [&](std::size_t i) {
    const Collider& c = *statics[i];
    return std::memcmp(&c.center, &shape[2 * i], sizeof(Vector3)) == 0 &&
           std::memcmp(&c.size, &shape[2 * i + 1], sizeof(Vector3)) == 0;
  };
  std::size_t first = 0;
  // Statics' transforms are watched: while the count of watched changes stands where it stood when
  // their versions were last read, none of them has moved, and only the shapes (plain fields) need
  // a look up to the first that changed.
  if (Transform::watchedChanges() == w.watchedSeen) {
    while (first < n && sameShape(first)) ++first;
    if (first == n) return true;
  }
  bool moved = false;
  for (std::size_t i = first; i < n; ++i) {
    Collider* c = statics[i];
    const std::uint64_t v = c->gameObject().transform().version();
    if (v == w.staticVersions[i] && sameShape(i)) continue;
    if (c->attachedRigidbody()) return false;  // re-parented under a body
    w.staticVersions[i] = v;
    w.staticShape[2 * i] = c->center;
    w.staticShape[2 * i + 1] = c->size;
    moved = true;
  }
  // Every static's version has now been read.
  w.watchedSeen = Transform::watchedChanges();
  if (!moved) return true;
  // Update entries in place and re-sort: nearly sorted input, so insertion sort is close to linear.
  w.maxSpan = 0;
  for (StaticEntry& e : w.sorted) {
    const Bounds& b = e.c->bounds();
    e.lo = Axis(b.min, w.axis);
    e.hi = Axis(b.max, w.axis);
    w.maxSpan = std::max(w.maxSpan, e.hi - e.lo);
  }
  for (std::size_t i = 1; i < w.sorted.size(); ++i) {
    StaticEntry e = w.sorted[i];
    std::size_t j = i;
    while (j > 0 && w.sorted[j - 1].lo > e.lo) {
      w.sorted[j] = w.sorted[j - 1];
      --j;
    }
    w.sorted[j] = e;
  }
  return true;
}

// Pushes the box of a body that moved from `before` to `p` out of the solid statics it now overlaps.
// The face it came through decides the push (a body that fell onto a box lands on its top); a body
// that was already inside (a box that grew or moved onto it) leaves by the shallowest face. Velocity
// into a face is cancelled. Returns the collider the body now rests on (its top), or nullptr.
Collider* PhysicsInternals::ResolveSolids(PhysicsWorld& w, Rigidbody& rb, const Bounds& before, Vector3& p,
                                          const Vector3& old) {
  constexpr float kTouch = 1e-3f;  // a face within this of the box counts as the one it came through
  const Vector3 move = p - old;
  Bounds box{before.min + move, before.max + move};
  // Candidates: everything whose extent along the sort axis meets the swept box.
  const float lo = std::min(before.min[w.axis], box.min[w.axis]);
  const float hi = std::max(before.max[w.axis], box.max[w.axis]);
  auto first = std::lower_bound(w.sorted.begin(), w.sorted.end(), lo - w.maxSpan,
                                [](const StaticEntry& e, float x) { return e.lo < x; });
  Collider* support = nullptr;
  auto resolve = [&](Collider* s) {
    if (s->isTrigger) return;
    const Bounds& sb = s->bounds();
    if (!(box.min.x < sb.max.x && box.max.x > sb.min.x && box.min.y < sb.max.y && box.max.y > sb.min.y &&
          box.min.z < sb.max.z && box.max.z > sb.min.z))
      return;
    // Candidate pushes along each axis: out through the min face (negative) or the max face.
    int axis = -1;
    float push = 0;
    if (before.min.y >= sb.max.y - kTouch) {
      axis = 1, push = sb.max.y - box.min.y;
    } else if (before.max.y <= sb.min.y + kTouch) {
      axis = 1, push = sb.min.y - box.max.y;
    } else {
      for (int a : {0, 2}) {
        if (before.max[a] <= sb.min[a] + kTouch) {
          axis = a, push = sb.min[a] - box.max[a];
          break;
        }
        if (before.min[a] >= sb.max[a] - kTouch) {
          axis = a, push = sb.max[a] - box.min[a];
          break;
        }
      }
    }
    if (axis < 0) {  // already inside: the shallowest way out
      float best = std::numeric_limits<float>::max();
      for (int a = 0; a < 3; ++a) {
        const float down = sb.min[a] - box.max[a];  // <= 0
        const float up = sb.max[a] - box.min[a];    // >= 0
        if (-down < best) best = -down, axis = a, push = down;
        if (up < best) best = up, axis = a, push = up;
      }
    }
    p[axis] += push;
    box.min[axis] += push;
    box.max[axis] += push;
    if ((push > 0 && rb.velocity[axis] < 0) || (push < 0 && rb.velocity[axis] > 0)) rb.velocity[axis] = 0;
    if (axis == 1 && push >= 0) support = s;
  };
  for (auto it = first; it != w.sorted.end() && it->lo <= hi; ++it)
    if (it->hi >= lo) resolve(it->c);
  for (Collider* s : w.big) resolve(s);
  return support;
}

void PhysicsInternals::Integrate(PhysicsWorld& w, float dt) {
  const std::vector<Rigidbody*>& bodies = PhysicsRegistry::Get().bodies;
  for (std::size_t slot = 0; slot < bodies.size(); ++slot) {
    Rigidbody& rb = *bodies[slot];
    Transform& t = rb.gameObject().transform();
    if (rb.hasMoveTarget_) {
      t.SetPosition(rb.moveTarget_);
      rb.hasMoveTarget_ = false;
      rb.grounded_ = false;
    }
    if (rb.isKinematic || dt <= 0) {
      rb.force_ = Vector3(0, 0, 0);
      continue;
    }
    // A body at rest stays put (and its transform untouched) until something moves it or what it
    // rests on.
    if (rb.grounded_ && rb.velocity.x == 0 && rb.velocity.z == 0 && rb.velocity.y <= 0 &&
        rb.force_ == Vector3(0, 0, 0) && t.version() == rb.restVersion_ &&
        (!rb.support_ || rb.support_->gameObject().transform().version() == rb.supportVersion_) &&
        (rb.support_ || !rb.onSolid_)) {
      rb.velocity.y = 0;
      continue;
    }
    if (rb.useGravity) rb.velocity += Physics::gravity * dt;
    rb.velocity += rb.force_ * dt;
    rb.force_ = Vector3(0, 0, 0);
    const Vector3 old = t.position();
    Vector3 p = old + rb.velocity * dt;
    rb.grounded_ = false;
    rb.onSolid_ = false;
    rb.support_.Reset();
    float friction = Physics::groundFriction;
    // The body's box: its colliders' boxes, else its pivot.
    const std::vector<Collider*>& cols = w.bodyColliders[slot];
    Bounds before{old, old};
    if (!cols.empty()) {
      before = cols[0]->bounds();
      for (Collider* c : cols) {
        before.min = glm::min(before.min, c->bounds().min);
        before.max = glm::max(before.max, c->bounds().max);
      }
      if (Collider* s = ResolveSolids(w, rb, before, p, old)) {
        rb.grounded_ = true;
        rb.onSolid_ = true;
        rb.support_ = s;
        rb.supportVersion_ = s->gameObject().transform().version();
        friction = s->friction;
      }
    }
    if (w.ground) {
      // The lowest point of the body after the move.
      const float bottom = before.min.y + (p.y - old.y);
      if (bottom <= w.groundY) {
        p.y += w.groundY - bottom;
        if (rb.velocity.y < 0) rb.velocity.y = 0;
        if (!rb.grounded_) friction = Physics::groundFriction;
        rb.grounded_ = true;
      }
    }
    if (rb.grounded_) {
      // Sliding friction: horizontal speed falls by mu·g·dt until it stops.
      const float drop = friction * std::fabs(Physics::gravity.y) * dt;
      const Vector2 h(rb.velocity.x, rb.velocity.z);
      const float speed = glm::length(h);
      if (speed <= drop) {
        rb.velocity.x = rb.velocity.z = 0;
      } else {
        const Vector2 nh = h * ((speed - drop) / speed);
        rb.velocity.x = nh.x;
        rb.velocity.z = nh.y;
      }
    }
    t.SetPosition(p);
    rb.restVersion_ = t.version();
  }
}

void PhysicsInternals::AddPair(PhysicsWorld& w, Collider* x, Collider* y) {
  if (x->serial_ < y->serial_)
    w.found.push_back({x->serial_, y->serial_, x, y});
  else
    w.found.push_back({y->serial_, x->serial_, y, x});
}

void PhysicsInternals::Detect(PhysicsWorld& w) {
  w.found.clear();
  const std::size_t nd = w.dynamics.size();
  bool triggersChanged = false;
  for (std::size_t i = 0; i < nd; ++i) {
    Collider* d = w.dynamics[i];
    const Bounds& bd = d->bounds();
    const bool dTrigger = d->isTrigger;
    triggersChanged |= dTrigger != static_cast<bool>(w.dynamicIsTrigger[i]);
    const float lo = Axis(bd.min, w.axis), hi = Axis(bd.max, w.axis);
    // Entries starting within maxSpan before this box can reach into it.
    const std::size_t first = LowerBoundFrom(w.sorted, lo - w.maxSpan, w.dynamicHints[i]);
    w.dynamicHints[i] = first;
    auto it = w.sorted.begin() + static_cast<std::ptrdiff_t>(first);
    for (; it != w.sorted.end() && it->lo <= hi; ++it) {
      if (it->hi < lo) continue;
      Collider* s = it->c;
      if (!dTrigger && !s->isTrigger) continue;
      if (bd.Intersects(s->bounds())) AddPair(w, d, s);
    }
    for (Collider* s : w.big)
      if ((dTrigger || s->isTrigger) && bd.Intersects(s->bounds())) AddPair(w, d, s);
  }
  if (triggersChanged) {  // a body's collider was switched to or from a trigger since the last sort
    w.dynamicTriggers.clear();
    for (std::size_t i = 0; i < nd; ++i) {
      w.dynamicIsTrigger[i] = w.dynamics[i]->isTrigger;
      if (w.dynamics[i]->isTrigger) w.dynamicTriggers.push_back(i);
    }
  }
  // Moving pairs need a trigger on one side: each dynamic trigger against every other dynamic
  // collider (a pair of two triggers once).
  for (std::size_t ti = 0; ti < w.dynamicTriggers.size(); ++ti) {
    const std::size_t i = w.dynamicTriggers[ti];
    Collider* d = w.dynamics[i];
    if (!d->isTrigger) continue;
    const Bounds& bd = d->bounds();
    for (std::size_t j = 0; j < nd; ++j) {
      if (j == i || w.dynamicBodies[i] == w.dynamicBodies[j]) continue;
      Collider* e = w.dynamics[j];
      if (e->isTrigger && j < i) continue;
      if (bd.Intersects(e->bounds())) AddPair(w, d, e);
    }
  }
  std::sort(w.found.begin(), w.found.end());
  w.began.clear();
  std::set_difference(w.found.begin(), w.found.end(), w.current.begin(), w.current.end(), std::back_inserter(w.began));
  w.current.swap(w.found);
}

void PhysicsInternals::SendSide(const Ref<Collider>& receiver, const Ref<Collider>& other) {
  Collider* r = receiver.get();
  Collider* o = other.get();
  if (!r || !o || !r->registered()) return;
  Rigidbody* body = r->attachedRigidbody();
  Ref<GameObject> bodyObject = body && &body->gameObject() != &r->gameObject() ? &body->gameObject() : nullptr;
  Engine::Get().SendTriggerEnter(r->gameObject(), *o);
  // The body's object hears about its colliders' overlaps too (a runner with its trigger on a child).
  if (GameObject* b = bodyObject.get(); b && (o = other.get()) != nullptr) Engine::Get().SendTriggerEnter(*b, *o);
}

void Physics::Step(float dt) {
  PhysicsWorld& w = ThePhysicsWorld();
  using I = PhysicsInternals;
  if (PhysicsRegistry::Get().changed) I::Classify(w);
  // Statics moved by the game since the last step (a table turning) are where bodies meet them now;
  // dynamic colliders that lost their body (re-parented) and statics that gained one re-classify.
  bool ok = I::RefreshStatics(w);
  for (std::size_t i = 0; ok && i < w.dynamics.size(); ++i)
    ok = w.dynamics[i]->attachedRigidbody() == w.dynamicBodies[i];
  if (!ok) I::Classify(w);
  I::Integrate(w, dt);
  I::Detect(w);
  if (w.began.empty()) return;
  w.enters += w.began.size();

  // Callbacks may deactivate, destroy or create colliders: deliver from a copy held by references
  // that notice when their target is gone.
  std::vector<std::pair<Ref<Collider>, Ref<Collider>>> events;
  events.reserve(w.began.size());
  for (const Pair& p : w.began) events.emplace_back(p.ca, p.cb);
  for (const auto& [ra, rb] : events) {
    I::SendSide(ra, rb);
    I::SendSide(rb, ra);
  }
}

void Physics::Reset() {
  PhysicsWorld& w = ThePhysicsWorld();
  PhysicsRegistry& members = PhysicsRegistry::Get();
  for (Collider* c : members.colliders) c->physicsSlot_ = -1;
  for (Rigidbody* b : members.bodies) b->physicsSlot_ = -1;
  members.Clear();
  w = PhysicsWorld{};
  gravity = Vector3(0, -9.81f, 0);
  groundFriction = 0.6f;
}

void Physics::SetGround(bool enabled, float y) {
  ThePhysicsWorld().ground = enabled;
  ThePhysicsWorld().groundY = y;
}
bool Physics::groundEnabled() { return ThePhysicsWorld().ground; }
float Physics::groundY() { return ThePhysicsWorld().groundY; }
std::uint64_t Physics::triggerEnterCount() { return ThePhysicsWorld().enters; }
std::size_t Physics::colliderCount() { return PhysicsRegistry::Get().colliders.size(); }
std::size_t Physics::bodyCount() { return PhysicsRegistry::Get().bodies.size(); }

// Colliders and bodies name the step here, not in their own files: the step sits above them, and a
// program that makes one links the step with it.
const FrameModule* Collider::FrameModuleNeeded() const { return &kPhysicsStep; }
const FrameModule* Rigidbody::FrameModuleNeeded() const { return &kPhysicsStep; }

}  // namespace cr
