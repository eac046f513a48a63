#pragma once
// The tier switcher of the trade's card lists: the tab buttons Normal, Rare, SuperRare and Epic show
// their list (one, two, three stars, epic) and hide the other three, and tell the scam button which
// list is selected. Nothing happens while the controller's lock is set, so the list running an
// opponent turn stays active until the turn ends. Showing a hidden list rebuilds it; pressing the tab
// of the list already shown changes nothing.
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"

namespace cr {

class TradeTable;
class TradingScam;

class TradeUIManager : public MonoBehaviour {
  CR_COMPONENT(TradeUIManager)
  TradeUIManager() = default;
  TradeUIManager(const TradeUIManager&) = default;

  Ref<GameObject> OneStarScroll;
  Ref<GameObject> TwoStarScroll;
  Ref<GameObject> ThreeStarScroll;
  Ref<GameObject> EpicScroll;
  Ref<TradeTable> tradeManager;  // the controller, as the table
  Ref<TradingScam> scam;

  // Takes the table, TradeTable::Current() (the scene creates the controller first).
  void Awake() override;

  void Normal();
  void Rare();
  void SuperRare();
  void Epic();

  static void DeclareFields(Fields<TradeUIManager>& f);

 private:
  void Select(const Ref<GameObject>& list);
};

}  // namespace cr
