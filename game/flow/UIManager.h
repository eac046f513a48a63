#pragma once
// Switchboard of a scene's user interface: the buttons, panels and screens other parts show and
// hide. In "GameScene" it sits on the object of GameManager and, when the scene starts, shows the
// buttons and tutorials of the current stage and, at stages 2 and 6, the review panel once; in
// "TradeScene" its scene-start rule does nothing. Every field refers to an object named after it.
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"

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
  // The stage's settings and pause buttons (in "GameScene").
  Ref<GameObject> SettingsButton;
  Ref<GameObject> PauseButton;
  // The run's HUD: the balance toward the next level and the distance to the finish.
  Ref<GameObject> RunHud;

  static inline Ref<UIManager> instance;
  // The live copy, or nullptr.
  static UIManager* Instance() { return instance.get(); }

  // Creation: target frame rate 60; a second copy destroys its own object.
  void Awake() override;
  // Stage buttons, tutorials and review panel (only in "GameScene").
  void Start() override;
  // The trade button: loads "TradeScene".
  void StartTrade();
  // From the finish until the next stage starts: the trade, album, epic album, card-pack, settings
  // and pause buttons go, so nothing leaves or covers the run before its result screen has paid;
  // the run's HUD goes with them.
  void HideStageButtons();

  static void DeclareFields(Fields<UIManager>& f) {
    CR_FIELD(f, TutoOneUI);
    CR_FIELD(f, CollectionButton);
    CR_FIELD(f, EpicCollectionButton);
    CR_FIELD(f, EngindUI);
    CR_FIELD(f, canvas);
    CR_FIELD(f, adLoadFail);
    CR_FIELD(f, TradeButton);
    CR_FIELD(f, ReviewPanel);
    CR_FIELD(f, EndingUITwo);
    CR_FIELD(f, tutoTwoUI);
    CR_FIELD(f, GachaCanvas);
    CR_FIELD(f, RewardPanel);
    CR_FIELD(f, EndingClaimBtn);
    CR_FIELD(f, CardPackButton);
    CR_FIELD(f, CardPackButtonPannel);
    CR_FIELD(f, tradeEndingUI);
    CR_FIELD(f, SettingsButton);
    CR_FIELD(f, PauseButton);
    CR_FIELD(f, RunHud);
  }
};

}  // namespace cr
