/*
 * Plays the rival's turn in a trade as a chain of coroutines. Idle locks the table, compares the
 * two sums and hands over to one decision routine, which ends in laying a card or in a deny,
 * negotiate or deal answer. The Play routines set the answer on the table, notify the observer and
 * press the rival's button, whose animation AnimManager runs. The decision steps are awaited, so
 * the turn moves on only when the previous step has played out. The rival's patience carries over
 * from one turn to the next in endureCount.
 */
#include "game/trade/EnemyAI.h"

#include <algorithm>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"
#include "engine/scene/Engine.h"
#include "engine/ui/Text.h"
#include "game/RunEvents.h"
#include "game/cards/CardManager.h"
#include "game/flow/UIManager.h"
#include "game/trade/AnimManager.h"
#include "game/trade/CardCaption.h"
#include "game/trade/TableCard.h"
#include "game/trade/TradeTable.h"

namespace cr {

Routine EnemyAI::Idle() {
  TradeTable& tm = *tradeManager;
  tm.Lock();
  Say("RIVAL: ...");
  co_await WaitForSecondsRealtime{1};
  // Despite the name this is a plain difference, negative when the player's side is worth more:
  // rival 30 against player 50 gives -20.
  costPercent = tm.RivalSum() - tm.PlayerSum();
  if (static_cast<int>(tm.CardsOnTable()) >= kCrowdedTable) {
    // A full table ends the trade there and then: the turn answers nothing more, and the lock stays.
    tm.EndWith(TradeEnd::FullTable);
    co_await StartCoroutine(PlayDeny());
    co_return;
  }

  // Nothing of value lies on the table yet, so the rival opens with a card.
  if (tm.PlayerSum() == 0 && tm.RivalSum() == 0) {
    co_await StartCoroutine(SpawnCard());
  } else if (costPercent < 0) {
    co_await StartCoroutine(DecideActionForPlayerAdvantage());
  } else if (costPercent < kPatientGap) {
    co_await StartCoroutine(RandomActionChoose());
  } else {
    co_await StartCoroutine(BePatient());
  }
  // Checked again because the reference may have ended during the waits.
  if (tradeManager) tradeManager->ReleaseLock();
  co_await NextFrame{};
}

Routine EnemyAI::DecideActionForPlayerAdvantage() {
  if (costPercent < kSmileBelow) co_await StartCoroutine(ShowEmojis(SmileEmoji, kEmojiSeconds));
  TradeTable& tm = *tradeManager;
  if (tm.PlayerAnswer() == TradeState::Negotiate) {
    co_await StartCoroutine(SpawnCard());
    tm.RivalAnswer(TradeState::Default);
    tm.ReleaseLock();
  } else {
    co_await StartCoroutine(PlayDeal());
  }
}

Routine EnemyAI::RandomActionChoose() {
  TradeTable& tm = *tradeManager;
  switch (tm.PlayerAnswer()) {
    case TradeState::Default:
      // Range leaves out its upper bound, so 0 to 7 deal: eight times in ten.
      if (Random::Range(0, 10) < 8) {
        co_await StartCoroutine(PlayDeal());
      } else {
        co_await StartCoroutine(SpawnCard());
      }
      break;
    case TradeState::Negotiate:
      co_await StartCoroutine(SpawnCard());
      tm.ReleaseLock();
      break;
    case TradeState::Deny:
    case TradeState::Deal: co_await StartCoroutine(PlayDeal()); break;
  }
}

Routine EnemyAI::BePatient() {
  co_await StartCoroutine(ShowEmojis(AngryEmoji, kEmojiSeconds));
  // The first kPatience such turns ask for more; after that nine draws in ten deny and one deals.
  // Only PlayDeal clears the count.
  if (endureCount < kPatience) {
    ++endureCount;
    co_await StartCoroutine(PlayNego());
  } else if (Random::Range(0, 10) < 9) {
    co_await StartCoroutine(PlayDeny());
  } else {
    co_await StartCoroutine(PlayDeal());
  }
}

Routine EnemyAI::SpawnCard() {
  co_await WaitForSecondsRealtime{1};
  TradeTable& tm = *tradeManager;
  tm.RivalAnswer(TradeState::Default);
  GameObject& copy = Instantiate(*Card);

  CardManager& cm = *tm.Cards();
  const int lines = static_cast<int>(cm.opponentCardDBs.size());
  int line = Random::Range(0, lines);
  // Of 20 rolls, ten give level 0, five level 1 and three level 2. The last two toss a coin
  // between level 2 and the scam card, so a scam has one chance in twenty until it is spent.
  const int roll = Random::Range(0, 20);
  int level = 0;
  bool scam = false;
  if (roll < 10) {
    level = 0;
  } else if (roll < 15) {
    level = 1;
  } else if (roll < 18) {
    level = 2;
  } else {
    const int coin = Random::Range(0, 2);
    // One of the first three lines (fewer when the catalogue has fewer).
    line = Random::Range(0, std::min(3, lines));
    if (coin == 1 && !tm.RivalScamSpent()) {
      scam = true;
    } else {
      level = 2;
    }
  }

  if (!scam) {
    tm.PutOnTable(copy);
    SetCardPicture(
        copy,
        cm.specialGirlTextures.at(static_cast<std::size_t>(line)).levelCardTexs.at(static_cast<std::size_t>(level)));
    const int cost =
        cm.opponentCardDBs.at(static_cast<std::size_t>(line)).currentCardPower.at(static_cast<std::size_t>(level));
    SetTableCardCaption(copy, level, cost);
    Say("RIVAL: +1 CARD");
    tm.AddRivalCard(TradingCard(true, line, level, cost), copy);
    if (ThrowPoint && GroundPoint) ThrowCard(copy, *ThrowPoint, *GroundPoint, 5);
    co_await NextFrame{};
    co_await WaitForSecondsRealtime{1};
    co_return;
  }

  // The ordinary copy was made before the roll and is not needed for a scam.
  Destroy(copy);
  GameObject& fake = Instantiate(*ScamCard);
  tm.PutOnTable(fake);
  // Always line 0's picture, whatever the line: the fake passes for an ordinary level-2 card.
  SetCardPicture(fake, cm.specialGirlTextures.at(0).levelCardTexs.at(kTopOrdinaryLevel));
  // The value comes from the drawn line's epic level, while picture and caption show the top
  // ordinary one.
  const int cost = cm.opponentCardDBs.at(static_cast<std::size_t>(line)).currentCardPower.at(kEpicLevel);
  SetTableCardCaption(fake, kTopOrdinaryLevel, cost);
  Say("RIVAL: +1 CARD");
  tm.AddRivalScamCard(cost, fake);
  if (ThrowPoint && GroundPoint) ThrowCard(fake, *ThrowPoint, *GroundPoint, 5);
  co_await WaitForSecondsRealtime{1};
}

void EnemyAI::Say(const char* answer) {
  if (AnswerText) AnswerText->text = answer;
}

void EnemyAI::Press(int button) {
  // A missing button or manager skips only the animation; the answer itself is set by the Play
  // routines.
  if (button < static_cast<int>(EnemyButtons.size()) && EnemyButtons[static_cast<std::size_t>(button)] &&
      animationManager)
    animationManager->EnemyButtonPush(*EnemyButtons[static_cast<std::size_t>(button)]);
}

Routine EnemyAI::PlayDeny() {
  Debug::Log("Deny");
  tradeManager->RivalAnswer(TradeState::Deny);
  if (RunObserver* o = RunEvents::observer()) o->TradeTurn(RunSide::Rival, RunAnswer::Deny);
  tradeManager->EndWith(TradeEnd::RivalDeny);
  Say("RIVAL: NO DEAL");
  Press(kDenyButton);
  co_await WaitForSecondsRealtime{1};
  if (UIManager* ui = UIManager::Instance(); ui && ui->tradeEndingUI) ui->tradeEndingUI->SetActive(true);
}

Routine EnemyAI::PlayNego() {
  Debug::Log("Nego");
  tradeManager->RivalAnswer(TradeState::Negotiate);
  if (RunObserver* o = RunEvents::observer()) o->TradeTurn(RunSide::Rival, RunAnswer::Nego);
  Say("RIVAL: MORE!");
  Press(kNegoButton);
  co_await WaitForSecondsRealtime{1};
}

Routine EnemyAI::PlayDeal() {
  Debug::Log("Deal");
  Say("RIVAL: DEAL");
  Press(kDealButton);
  co_await WaitForSecondsRealtime{1};
  TradeTable& tm = *tradeManager;
  // Set only after the press has had its second, so AnimManager's own check may run before both
  // sides stand at Deal; hence the end is started below as well.
  tm.RivalAnswer(TradeState::Deal);
  if (RunObserver* o = RunEvents::observer()) o->TradeTurn(RunSide::Rival, RunAnswer::Deal);
  if (tm.PlayerAnswer() == TradeState::Deal) {
    tm.EndWith(TradeEnd::RivalDeal);
    StartCoroutine(tm.EndOfTrade());
    Debug::Log("End");
  }
  endureCount = 0;
}

Routine EnemyAI::ShowEmojis(std::vector<Ref<GameObject>> emojis, float displayTime) {
  // The emojis light up one after another and go out together: three at one second each leave the
  // first on for three seconds. The list is a copy, so it lasts across the waits.
  for (const Ref<GameObject>& e : emojis) {
    if (e) e->SetActive(true);
    co_await WaitForSecondsRealtime{displayTime};
  }
  for (const Ref<GameObject>& e : emojis)
    if (e) e->SetActive(false);
}

void EnemyAI::DeclareFields(Fields<EnemyAI>& f) {
  CR_FIELD(f, tradeManager);
  CR_FIELD(f, animationManager);
  CR_FIELD(f, EnemyArm);
  CR_FIELD(f, EnemyButtons);
  CR_FIELD(f, costPercent);
  CR_FIELD(f, ThrowPoint);
  CR_FIELD(f, GroundPoint);
  CR_FIELD(f, Card);
  CR_FIELD(f, endureCount);
  CR_FIELD(f, AngryEmoji);
  CR_FIELD(f, SmileEmoji);
  CR_FIELD(f, ScamCard);
  CR_FIELD(f, isScamUsed);
  CR_FIELD(f, AnswerText);
}

}  // namespace cr
