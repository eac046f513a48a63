#pragma once
// The computer opponent of the trading duel. The controller starts its turn, Idle, after every
// player action but Deny (and a Deal that meets the opponent's Deal), and once when the scene starts.
// The turn keeps the controller's lock set, waits a second, compares the sums by
// costPercent = EnemyCost - PlayerCost (a difference, not a percentage) and picks a behaviour:
//
//   both sums 0            throw a card (the opening)
//   costPercent below 0    DecideActionForPlayerAdvantage: smile emojis below -3; after the player's
//                          Nego a card, otherwise Deal
//   costPercent 0 to 4     RandomActionChoose: after a throw Deal with 80 %, else a card; after Nego a
//                          card; after Deny or Deal, Deal
//   costPercent 5 or more  BePatient: angry emojis; Nego up to four times in a row, then Deny with
//                          90 % and Deal with 10 %
//
// With 15 or more cards on the table (the player's scam card counted, the opponent's not) the turn
// first presses Deny (the trade ending screen opens) and then goes on as above.
//
// A thrown card is a special line (drawn evenly) at level 0 (50 %), 1 (25 %) or 2 (15 %); a roll of
// 18 or 19 (10 %) draws a coin and one of the first three lines: heads while the opponent still has
// its scam card (isEnemyScam false) throws the scam card (line 0's level-2 picture, the drawn line's
// epic value, never exchanged), otherwise a level-2 card of that line. Deal completes the trade when
// the player stands at Deal. Waits are real time; every sequence the turn starts runs on this
// component, the turn itself on whoever started it (the controller or a card list).
//
// AnswerText says the rival's answer on screen: "RIVAL: ..." while it thinks, then "RIVAL: +1 CARD",
// "RIVAL: DEAL", "RIVAL: MORE!" or "RIVAL: NO DEAL" as it throws or presses.
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/render/Animator.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace cr {

class AnimManager;
class TradeTable;

class EnemyAI : public MonoBehaviour {
  CR_COMPONENT(EnemyAI)
  EnemyAI() = default;
  EnemyAI(const EnemyAI&) = default;

  static constexpr float kEmojiSeconds = 0.2f;
  static constexpr int kCrowdedTable = 15;  // cards on the table from which the opponent presses Deny
  static constexpr int kPatience = 4;       // impatient Negos before Deny or Deal
  static constexpr int kPatientGap = 5;     // costPercent from which the opponent is impatient
  static constexpr int kSmileBelow = -3;    // costPercent below which it smiles
  // EnemyButtons indices.
  static constexpr int kDenyButton = 0;
  static constexpr int kNegoButton = 1;
  static constexpr int kDealButton = 2;

  Ref<TradeTable> tradeManager;  // the controller, as the table
  Ref<AnimManager> animationManager;
  Ref<Animator> EnemyArm;
  std::vector<Ref<Animator>> EnemyButtons;
  int costPercent = 0;
  Ref<GameObject> ThrowPoint;
  Ref<GameObject> GroundPoint;
  Ref<GameObject> Card;
  int endureCount = 0;
  std::vector<Ref<GameObject>> AngryEmoji;
  std::vector<Ref<GameObject>> SmileEmoji;
  Ref<GameObject> ScamCard;
  bool isScamUsed = false;
  Ref<Text> AnswerText;

  Routine Idle();
  Routine DecideActionForPlayerAdvantage();
  Routine RandomActionChoose();
  Routine BePatient();
  Routine SpawnCard();
  Routine PlayDeny();
  Routine PlayNego();
  Routine PlayDeal();
  // Shows the objects one after another, `displayTime` real seconds apart, then hides them all.
  Routine ShowEmojis(std::vector<Ref<GameObject>> emojis, float displayTime);

  static void DeclareFields(Fields<EnemyAI>& f);

 private:
  void Press(int button);
  void Say(const char* answer);
};

}  // namespace cr
