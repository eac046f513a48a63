#pragma once
// The trade ending screen of a trade that ended without a deal (UIManager's tradeEndingUI): each
// time it becomes active its Subtitle says who ended the trade, from the controller's tradeEnd (the
// player's Deny, the rival's, or the rival's on a full table). Nothing changed hands.
#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Text.h"

namespace cr {

class NoDealUI : public MonoBehaviour {
  CR_COMPONENT(NoDealUI)
  NoDealUI() = default;
  NoDealUI(const NoDealUI&) = default;

  Ref<Text> Subtitle;

  void OnEnable() override;

  static void DeclareFields(Fields<NoDealUI>& f) { CR_FIELD(f, Subtitle); }
};

}  // namespace cr
