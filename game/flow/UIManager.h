#pragma once
// Switchboard of a scene's user interface: the buttons, panels and screens other parts show and
// hide. In "GameScene" it sits on the object of GameManager and, when the scene starts, shows the
// buttons and tutorials of the current stage and, at stages 2 and 6, the review panel once; in
// "TradeScene" its scene-start rule does nothing. Every field refers to an object named after it.
#include "engine/scene/Component.h"
#include "engine/core/Reflect.h"

namespace cr {

class UIManager : public MonoBehaviour {
  CR_COMPONENT(UIManager)
  UIManager() = default;
  UIManager(const UIManager&) = default;

  Ref<GameObject> TutoOneUI;
  Ref<GameObject> CollectionButton;
  Ref<GameObject> EpicCollectionButton;
  Ref<GameObject> EngindUI;
  Ref<GameObject> canvas;
  Ref<GameObject> adLoadFail;
  Ref<GameObject> TradeButton;
  Ref<GameObject> ReviewPanel;
  Ref<GameObject> EndingUITwo;
  Ref<GameObject> tutoTwoUI;
  Ref<GameObject> GachaCanvas;
  Ref<GameObject> RewardPanel;
  Ref<GameObject> EndingClaimBtn;
  Ref<GameObject> CardPackButton;
  Ref<GameObject> CardPackButtonPannel;
  Ref<GameObject> tradeEndingUI;

  static inline Ref<UIManager> instance;
  // The live copy, or nullptr.
  static UIManager* Instance() { return instance.get(); }

  // Creation: target frame rate 60; a second copy destroys its own object.
  void Awake() override;
  // Stage buttons, tutorials and review panel (only in "GameScene").
  void Start() override;
  // The trade button: loads "TradeScene".
  void StartTrade();

  static void DeclareFields(Fields<UIManager>& f) {
    f("TutoOneUI", &UIManager::TutoOneUI)("CollectionButton", &UIManager::CollectionButton)(
        "EpicCollectionButton", &UIManager::EpicCollectionButton)("EngindUI", &UIManager::EngindUI)(
        "canvas", &UIManager::canvas)("adLoadFail", &UIManager::adLoadFail)("TradeButton", &UIManager::TradeButton)(
        "ReviewPanel", &UIManager::ReviewPanel)("EndingUITwo", &UIManager::EndingUITwo)(
        "tutoTwoUI", &UIManager::tutoTwoUI)("GachaCanvas", &UIManager::GachaCanvas)(
        "RewardPanel", &UIManager::RewardPanel)("EndingClaimBtn", &UIManager::EndingClaimBtn)(
        "CardPackButton", &UIManager::CardPackButton)("CardPackButtonPannel", &UIManager::CardPackButtonPannel)(
        "tradeEndingUI", &UIManager::tradeEndingUI);
  }
};

}  // namespace cr
