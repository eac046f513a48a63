/*
 * Each LateUpdate colours tab i by list i's own active flag, ignoring unpaired entries.
 */
#include "content/TradeTabs.h"

#include "engine/scene/GameObject.h"

namespace cr {

void TradeTabs::LateUpdate() {
  for (std::size_t i = 0; i < tabs.size() && i < lists.size(); ++i)
    if (tabs[i]) tabs[i]->color = lists[i] && lists[i]->activeSelf() ? lit : dim;
}

}  // namespace cr
