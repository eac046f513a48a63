/*
 * Animates a trade button press: the button's name picks the arm's flag, and after a delay both
 * animators are reset and a deal on both sides ends the trade.
 */
#include "game/trade/AnimManager.h"

#include "engine/scene/GameObject.h"
#include "game/trade/TradeManager.h"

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
  // Also started for an unknown name, so the reset and the deal check still follow.
  StartCoroutine(AnimInit(arm, &button));
}

Routine AnimManager::AnimInit(Ref<Animator> arm, Ref<Animator> btn) {
  co_await WaitForSecondsRealtime{kPressSeconds};
  // Either object may have gone during the wait.
  if (arm) arm->Rebind();
  if (btn) btn->Rebind();
  TradeManager* tm = TradeManager::Instance();
  if (tm && tm->playerState == TradeState::Deal && tm->enemyState == TradeState::Deal) StartCoroutine(tm->EndOfTrade());
}

}  // namespace cr
