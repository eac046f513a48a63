#pragma once
// The look of the trade's tier tabs: the tab whose list is shown is lit, the others dim, and when
// the shown list has no card to offer, `empty` says so ("NO ★★★ CARDS"). It only reads which list
// is active and what it holds (the tier switcher and the lists decide that) and changes nothing else.
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace cr {

class TradeTabs : public MonoBehaviour {
  CR_COMPONENT(TradeTabs)
  TradeTabs() = default;
  TradeTabs(const TradeTabs&) = default;

  std::vector<Ref<Image>> tabs;
  std::vector<Ref<GameObject>> lists;  // index for index with tabs
  Ref<Text> empty;
  Color lit{0.95f, 0.7f, 0.2f, 1};
  Color dim{0.28f, 0.3f, 0.45f, 1};

  void LateUpdate() override;

  static void DeclareFields(Fields<TradeTabs>& f) {
    CR_FIELD(f, tabs);
    CR_FIELD(f, lists);
    CR_FIELD(f, empty);
  }
};

}  // namespace cr
