#pragma once
// Holds a button back for two real-time seconds each time its object becomes active, so a player
// does not skip a reward offer by reflex (the card-pack reward panel carries one). Put it on the
// panel, not on the button itself: the wait belongs to this component's object.
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"

namespace cr {

class Nothanks : public MonoBehaviour {
  CR_COMPONENT(Nothanks)
  Nothanks() = default;
  Nothanks(const Nothanks&) = default;

  static constexpr float kDelay = 2.0f;  // real-time seconds

  Ref<GameObject> NothanksBtn;

  void OnEnable() override;
  Routine AppearNoThx();

  static void DeclareFields(Fields<Nothanks>& f) { f("NothanksBtn", &Nothanks::NothanksBtn); }
};

}  // namespace cr
