#pragma once
// A button on the track that disarms a trap: when the runner's body (tag "Player") enters, it
// switches off its `Trap` object and then its own object. Copies of a map keep their own trap
// (Instantiate re-points the reference into the copy).
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"

namespace cr {

class Collider;

class TrapBtn : public MonoBehaviour {
  CR_COMPONENT(TrapBtn)
  TrapBtn() = default;
  TrapBtn(const TrapBtn&) = default;

  Ref<GameObject> Trap;

  void OnTriggerEnter(Collider& other) override;

  static void DeclareFields(Fields<TrapBtn>& f) { f("Trap", &TrapBtn::Trap); }
};

}  // namespace cr
