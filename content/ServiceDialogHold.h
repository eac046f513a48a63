#pragma once
// Holds the runner while an outside service's dialog (the consent form, the privacy options, the
// review prompt) is up over the stage: the player is answering it, not playing. Polled once a
// frame; the question is cheap when no dialog is up.
#include "engine/scene/Component.h"

namespace cr {

class ServiceDialogHold : public MonoBehaviour {
  CR_COMPONENT(ServiceDialogHold)
  ServiceDialogHold() = default;
  ServiceDialogHold(const ServiceDialogHold&) = default;

  void Update() override;
  void OnDisable() override;

 private:
  bool holding_ = false;
};

}  // namespace cr
