/*
 * Starts one hide, wait and show routine per activation; an unset button is tolerated.
 */
#include "game/collection/Nothanks.h"

namespace cr {

void Nothanks::OnEnable() { StartCoroutine(AppearNoThx()); }

Routine Nothanks::AppearNoThx() {
  if (NothanksBtn) NothanksBtn->SetActive(false);
  co_await WaitForSecondsRealtime{kDelay};
  if (NothanksBtn) NothanksBtn->SetActive(true);
}

}  // namespace cr
