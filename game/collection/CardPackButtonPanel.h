#pragma once
// The card-pack button's panel (UIManager::CardPackButtonPannel, shown once the button's rewarded
// advertisement has been watched): it opens the pack screen in card-pack-button mode, so the
// stage is reloaded after the third claim, and hides the stage's canvas.
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"

namespace cr {

class CardPackButtonPanel : public MonoBehaviour {
  CR_COMPONENT(CardPackButtonPanel)
  CardPackButtonPanel() = default;
  CardPackButtonPanel(const CardPackButtonPanel&) = default;

  Ref<GameObject> GatchaCanvas;

  void OnEnable() override;

  static void DeclareFields(Fields<CardPackButtonPanel>& f) { CR_FIELD(f, GatchaCanvas); }
};

}  // namespace cr
