#pragma once
// Who takes part in physics: the colliders and rigid bodies that are enabled on active objects.
// A collider or body enters from its OnEnable and leaves from its OnDisable (or its destructor),
// keeping its place in the list as its slot; the physics step (Physics.h) reads the lists. It sits
// below the components and the step, so that neither component needs the step to take part.
#include <cstdint>
#include <vector>

namespace cr {

class Collider;
class Rigidbody;

struct PhysicsRegistry {
  std::vector<Collider*> colliders;  // index = the collider's slot
  std::vector<Rigidbody*> bodies;    // index = the body's slot
  // Numbers colliders as they first enter: the stable order of overlapping pairs.
  std::uint64_t nextSerial = 1;
  // Bumped whenever a body comes or goes, so colliders re-check which body they belong to.
  std::uint64_t bodyGeneration = 1;
  // Something came or went since the step last sorted the lists out.
  bool changed = true;
  // Set by the step: forgets the overlaps of a collider that leaves, at once (so it enters afresh
  // if it comes back still overlapping).
  void (*colliderLeft)(Collider& c) = nullptr;

  static PhysicsRegistry& Get();

  // Empties the lists and starts the numbering again (the members' slots are the caller's to
  // clear); colliderLeft stays.
  void Clear() {
    void (*left)(Collider&) = colliderLeft;
    *this = PhysicsRegistry{};
    colliderLeft = left;
  }
};

// Never destroyed: colliders of an engine still alive when the program ends leave a list that is
// still there (the system takes the memory back).
inline PhysicsRegistry& PhysicsRegistry::Get() {
  static auto* const registry = new PhysicsRegistry();
  return *registry;
}

}  // namespace cr
