#pragma once
// The card-pack part of "GameScene":
//   the pack stage, far above the track: "CamPos" (where the camera looks from) and
//     "CardPackSpawnPos" (where a pack appears) before a backdrop;
//   the "CardPack" template: the pack model with its animator (flags "Open", "Appear2", "Appear3",
//     played by CardPackMotion) and its three cards where GachaScript reads them (CardPackLayout);
//   UIManager::GachaCanvas carrying GachaScript, with "openBtn" and "claimBtn" (it holds the runner
//     and hides the screens under it while a pack is open);
//   UIManager::RewardPanel: "GetReward" (a second pack after a rewarded advertisement) and
//     "NothanksBtn", held back by its Nothanks;
//   UIManager::CardPackButtonPannel carrying CardPackButtonPanel (no picture of its own: it only
//     switches the pack screen on);
//   "CardPackPanel", the pack progress panel with "ProgressImage", "percentagetxt" and "NextBtn",
//     drawn over the result screens.
//
// AfterRun joins the result screens to the panel: their "Continue" and "NoThanks" open the panel
// over the screen; "NextBtn" and the reward panel's "NothanksBtn" call Continue of the screen that
// opened it (once: a second press while the next scene loads does nothing).
#include <memory>

#include "engine/core/Object.h"

namespace cr {

class EndingUI;
class GameObject;
class UIManager;

class AfterRun {
 public:
  // A result screen goes on: show the progress panel over it.
  void Open(EndingUI& screen);
  // The panel's way on: Continue of the screen that opened it (or of UIManager::EngindUI's).
  void GoOn();

  Ref<GameObject> panel;

 private:
  Ref<EndingUI> from_;
  bool goneOn_ = false;
};

void BuildCardPackScreens(UIManager& ui, GameObject& root, const std::shared_ptr<AfterRun>& afterRun);

}  // namespace cr
