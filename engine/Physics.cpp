/*
 * Fixed answers for every physics call: stepping, resetting and registering leave nothing behind,
 * the ground reads as disabled at height 0, the counts stay 0, and the body generation is a
 * constant 1, not 0.
 */
#include "engine/Physics.h"

#include "engine/Collider.h"
#include "engine/Rigidbody.h"

namespace cr {
// Placeholder bodies while the world is being written.
void Physics::Step(float) {}
void Physics::Reset() {}
void Physics::SetGround(bool, float) {}
bool Physics::groundEnabled() { return false; }
float Physics::groundY() { return 0; }
std::uint64_t Physics::triggerEnterCount() { return 0; }
std::size_t Physics::colliderCount() { return 0; }
std::size_t Physics::bodyCount() { return 0; }
void Physics::Register(Collider&) {}
void Physics::Unregister(Collider&) {}
void Physics::Register(Rigidbody&) {}
void Physics::Unregister(Rigidbody&) {}
std::uint64_t Physics::bodyGeneration() { return 1; }
}  // namespace cr
