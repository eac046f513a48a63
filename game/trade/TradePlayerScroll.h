#pragma once
// One of the player's four card lists of the trade, one per level (cardStar 0 to 3). Each time it
// becomes active it rebuilds its buttons under Contents from the records in memory: one per player
// line owning a card at the level ("Card<i>"), then one per special line ("Special<i>"), each showing
// the line's picture at the level, its value and level, the level frame (player lines above level 0
// only) and a count badge from two cards on. Pressing a button throws that card onto the table (SpawnCard): the record
// is counted down at once in memory (only a completed trade saves it), the button shows the new count
// or goes with the last card, and the opponent takes its turn, run on this list. Nothing happens
// while the controller's lock is set.
//
// SpawnScamCard throws the player's one scam card of the trade (after the scam button's rewarded
// ad); it does nothing while locked, once the scam card was thrown, or when both sides stand at Deal.
#include <memory>

#include "engine/core/Reflect.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/ChildSlot.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace cr {

class TradeTable;

class TradePlayerScroll : public MonoBehaviour {
  CR_COMPONENT(TradePlayerScroll)
  TradePlayerScroll() = default;
  TradePlayerScroll(const TradePlayerScroll&) = default;

  // Child layout of the Button template: the count badge (whose child is the count's Text), the level
  // frame picture, then the card's value and level. The scene builder creates them through these slots.
  static constexpr ChildSlot kBadgeChild{0, "Badge"};
  static constexpr ChildSlot kBadgeLabelChild{0, "Count"};  // of the badge
  static constexpr ChildSlot kFrameChild{1, "Frame"};
  static constexpr ChildSlot kCaptionChild{2, "Caption"};  // the card's value and level (CardCaptionLayout)
  static constexpr int kLevels = 4;                        // a list above the epic level shows special lines only

  int cardStar = 0;
  Ref<GameObject> Contents;
  Ref<GameObject> Card;
  Ref<GameObject> Button;
  Ref<GameObject> ThrowPoint;
  Ref<GameObject> GroundPoint;
  Ref<TradeTable> tradeManager;  // the controller, as the table

  void OnEnable() override;

  void SpawnCard(bool isSpecial, int i, int cardStar, Ref<Text> tmpro);
  void SpawnScamCard(GameObject& btn);

  static void DeclareFields(Fields<TradePlayerScroll>& f);

 private:
  void AddButton(bool isSpecial, int line, int count, int value, const std::shared_ptr<Texture2D>& picture);
};

}  // namespace cr
