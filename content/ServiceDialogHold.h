#pragma once
// Holds the runner while an outside service's dialog (the consent form, the privacy options, the
// review prompt) is up over the stage: the player is answering it, not playing. Polled once a
// frame; the question is cheap when no dialog is up. A button that asks a service for its dialog
// calls AwaitDialog, so the runner waits from the press until the dialog is there (or the service
// has not shown one within the wait).
#include "engine/scene/Component.h"

namespace cr {

class ServiceDialogHold : public MonoBehaviour {
  CR_COMPONENT(ServiceDialogHold)
  ServiceDialogHold() = default;
  ServiceDialogHold(const ServiceDialogHold&) = default;

  // Holds from now until a dialog shows, at most `seconds` of real time.
  static void AwaitDialog(float seconds = 3);

  void Update() override;
  void OnDisable() override;

 private:
  bool holding_ = false;
};

}  // namespace cr
