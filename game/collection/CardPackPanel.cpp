#include "game/collection/CardPackPanel.h"

#include <cmath>
#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Image.h"
#include "game/RunEvents.h"
#include "game/SaveKeys.h"
#include "game/collection/SlotParts.h"
#include "game/collection/StageEnd.h"
#include "game/flow/UIManager.h"
#include "services/Services.h"

namespace cr {

void CardPackPanel::OnEnable() {
  SaveStore& store = Services::save();
  if (Has(store, kPercentage)) {
    percentage = Load(store, kPercentage);
  } else {
    percentage = 0;
    // After a run the bar's value is saved with the stage step (PercentageSequence).
    if (!StageEnd::Current()) Save(store, kPercentage, 0.0f);
  }
  slot::Show(NextBtn, false);
  StartCoroutine(PercentageSequence());
}

Routine CardPackPanel::PercentageSequence() {
  float timer = 0;
  const float target = percentage + kStep;
  Image* bar = ProgressImage ? ProgressImage->GetComponent<Image>() : nullptr;
  do {
    percentage += Time::fixedDeltaTime * kStep / kSeconds;
    if (bar) bar->fillAmount = 1 - percentage;
    // std::nearbyint rounds halves to the even neighbour in the default rounding mode.
    if (percentagetxt) percentagetxt->text = std::to_string(static_cast<long>(std::nearbyint(percentage * 100))) + "%";
    timer += Time::fixedDeltaTime;
    co_await WaitForFixedUpdate{};
    // Half a step of slack: the fixed step is a float a hair under 0.02 s, and the bar takes its
    // 1.5 s in whole steps rather than one step more.
  } while (timer < kSeconds - Time::fixedDeltaTime / 2);
  percentage = target;
  if (RunObserver* o = RunEvents::observer()) o->PackProgress(percentage > kFull ? 0.0f : percentage);

  const bool full = percentage > kFull;
  const float saved = full ? 0.0f : percentage;
  SaveStore& store = Services::save();
  StageEnd* end = StageEnd::Current();
  {
    // The bar starting over and the pack it pays for land together: a crash between the two must
    // not cost the player the pack.
    SaveBatch batch(store);
    if (end) {
      // After a run the bar's third belongs to the stage's end: it lands with the stage step, so a
      // game killed before that step replays the stage with the bar where it was.
      end->Defer([saved](SaveStore& s) { Save(s, kPercentage, saved); });
    } else {
      Save(store, kPercentage, saved);
    }
    if (full) {
      slot::Show(GatchaCanvas, true);
      if (UIManager* ui = UIManager::Instance()) slot::Show(ui->canvas, false);
    }
  }
  if (!full) slot::Show(NextBtn, true);
}

}  // namespace cr
