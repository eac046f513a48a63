#pragma once
// A trap on the track. When the runner's body (tag "Player") enters, it takes 10 from
// GameManager::gemCount and plays the penalty effect on the runner (no haptic). The trap stays in
// place and active; a TrapBtn can switch it off beforehand.
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"

namespace cr {

class Collider;

class Trap : public MonoBehaviour {
  CR_COMPONENT(Trap)
  Trap() = default;
  Trap(const Trap&) = default;

  static constexpr int kPenalty = 10;

  void OnTriggerEnter(Collider& other) override;
  Routine BadEffect(Ref<GameObject> body);

  static void DeclareFields(Fields<Trap>&) {}
};

}  // namespace cr
