#pragma once
// The look of the trade's tier tabs: the tab whose list is shown is lit, the others dim. It only
// reads which list is active (the tier switcher decides that) and colours the tabs.
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"

namespace cr {

class TradeTabs : public MonoBehaviour {
  CR_COMPONENT(TradeTabs)
  TradeTabs() = default;
  TradeTabs(const TradeTabs&) = default;

  std::vector<Ref<Image>> tabs;
  std::vector<Ref<GameObject>> lists;  // index for index with tabs
  Color lit{0.95f, 0.7f, 0.2f, 1};
  Color dim{0.28f, 0.3f, 0.45f, 1};

  void LateUpdate() override;

  static void DeclareFields(Fields<TradeTabs>& f) {
    CR_FIELD(f, tabs);
    CR_FIELD(f, lists);
  }
};

}  // namespace cr
