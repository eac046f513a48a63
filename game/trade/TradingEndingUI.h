#pragma once
// The trade result screen (the controller's EndingUI), shown when both sides stood at Deal. Each
// time it becomes active it says who closed the deal (Subtitle) and lists what each side gave: the
// player's cards under GivenContent (the scam card, never given, left out) and the cards won, a copy
// of RewardImg under Content for every opponent card of the trade in the order they were thrown, at
// its level, each with its value and level (entries of an earlier showing stay). When the rival
// gave nothing real (its only card was its scam card) ContentTitle says the player won nothing.
// GoRun leads back to the runner stage and asks for an interstitial advertisement.
#include "engine/core/Reflect.h"
#include "engine/scene/ChildSlot.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"
#include "game/cards/TradingCard.h"

namespace cr {

class TradingEndingUI : public MonoBehaviour {
  CR_COMPONENT(TradingEndingUI)
  TradingEndingUI() = default;
  TradingEndingUI(const TradingEndingUI&) = default;

  // Child layout of the RewardImg template: the caption with the card's value and level.
  static constexpr ChildSlot kCaptionChild{0, "Caption"};

  Ref<GameObject> RewardImg;
  Ref<GameObject> Content;
  Ref<Text> Subtitle;
  Ref<Text> GivenTitle;
  Ref<GameObject> GivenContent;
  Ref<Text> ContentTitle;

  void OnEnable() override;
  void GoRun();

  static void DeclareFields(Fields<TradingEndingUI>& f) {
    CR_FIELD(f, RewardImg);
    CR_FIELD(f, Content);
    CR_FIELD(f, Subtitle);
    CR_FIELD(f, GivenTitle);
    CR_FIELD(f, GivenContent);
    CR_FIELD(f, ContentTitle);
  }

 private:
  void AddEntry(GameObject& list, const TradingCard& card);
};

}  // namespace cr
