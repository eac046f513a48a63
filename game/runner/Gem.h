#pragma once
// A gem on the track. When the runner's body (tag "Player") enters, it adds 5 to
// GameManager::gemCount, vanishes (the MeshRenderer of its kMeshChild is switched off), plays the
// pick-up effect on the runner and destroys its own object one real-time second later.
// A gem counts once: a body that comes back into the vanished gem before it is gone gets nothing.
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/scene/ChildSlot.h"
#include "engine/scene/Component.h"

namespace cr {

class Collider;

class Gem : public MonoBehaviour {
  CR_COMPONENT(Gem)
  Gem() = default;
  Gem(const Gem&) = default;

  static constexpr int kValue = 5;
  static constexpr ChildSlot kMeshChild{0, "GemMesh"};

  void OnTriggerEnter(Collider& other) override;
  Routine GoodEffect(Ref<GameObject> body);

  static void DeclareFields(Fields<Gem>&) {}

 private:
  bool taken_ = false;
};

}  // namespace cr
