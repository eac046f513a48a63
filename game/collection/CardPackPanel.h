#pragma once
// The pack progress panel shown between a run and the next stage. Every showing fills the bar by a
// third over 1.5 seconds (one fixed step at a time) and saves the progress under "Percentage";
// when the bar is full it opens a pack (GatchaCanvas, the stage's canvas hidden) and the progress
// starts again from 0, otherwise NextBtn appears to go on. From 0 the saved progress runs 0.333,
// 0.666, then 0.999, which opens the pack: every third showing gives one. Shown after a run (a
// stage's end under way, StageEnd), the bar's value is saved with the stage step instead.
//
// ProgressImage's Image is the cover of the bar: its fill is 1 - percentage, so the bar shows
// through as the progress grows. The label shows the percentage rounded to a whole number (halves
// to the even neighbour) and keeps its last value when the bar settles.
#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace cr {

class CardPackPanel : public MonoBehaviour {
  CR_COMPONENT(CardPackPanel)
  CardPackPanel() = default;
  CardPackPanel(const CardPackPanel&) = default;

  static constexpr float kStep = 0.333f;   // one showing's share of the bar
  static constexpr float kSeconds = 1.5f;  // how long the bar takes to fill a share
  static constexpr float kFull = 0.998f;   // above this the pack opens

  Ref<GameObject> ProgressImage;
  float percentage = 0;
  Ref<GameObject> NextBtn;
  Ref<GameObject> GatchaCanvas;
  Ref<Text> percentagetxt;

  void OnEnable() override;
  Routine PercentageSequence();

  static void DeclareFields(Fields<CardPackPanel>& f) {
    CR_FIELD(f, ProgressImage);
    CR_FIELD(f, percentage);
    CR_FIELD(f, NextBtn);
    CR_FIELD(f, GatchaCanvas);
    CR_FIELD(f, percentagetxt);
  }
};

}  // namespace cr
