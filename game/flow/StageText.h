#pragma once
// The stage label: when the scene starts, the Text on its own object reads "Stage " and StageNum + 1.
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace cr {

class StageText : public MonoBehaviour {
  CR_COMPONENT(StageText)
  StageText() = default;
  StageText(const StageText&) = default;

  Ref<Text> txt;

  void Start() override;

  static void DeclareFields(Fields<StageText>& f) { f("txt", &StageText::txt); }
};

}  // namespace cr
