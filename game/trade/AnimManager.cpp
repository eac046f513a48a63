/*
 * Plays an answer button's press on both the button and its side's arm, and starts the trade's end
 * after the press if both sides agree.
 */
#include "game/trade/AnimManager.h"

#include "engine/scene/GameObject.h"
#include "game/trade/TradeTable.h"

namespace cr {

void AnimManager::PlayerButtonPush(Animator& anim) { Push(PlayerArm, anim); }

void AnimManager::EnemyButtonPush(Animator& anim) { Push(EnemyArm, anim); }

void AnimManager::Push(const Ref<Animator>& arm, Animator& button) {
  const std::string& name = button.gameObject().name;
  const char* flag = name == "Deny" ? "isDeny" : name == "Nego" ? "isNego" : name == "Deal" ? "isDeal" : nullptr;
  if (flag) {
    if (arm) arm->SetBool(flag, true);
    button.SetBool("Push", true);
  }
  // Runs for an unknown button name too, so both animators are still reset.
  StartCoroutine(AnimInit(arm, &button));
}

Routine AnimManager::AnimInit(Ref<Animator> arm, Ref<Animator> btn) {
  co_await WaitForSecondsRealtime{kPressSeconds};
  if (arm) arm->Rebind();
  if (btn) btn->Rebind();
  // Looked up after the wait, so the answers are those standing now.
  TradeTable* table = TradeTable::Current();
  if (table && table->PlayerAnswer() == TradeState::Deal && table->RivalAnswer() == TradeState::Deal)
    StartCoroutine(table->EndOfTrade());
}

}  // namespace cr
