/*
 * Pairs tabs with lists by index each late update, colours tabs by their list's active state, then
 * sets the notice from the last active list.
 */
#include "content/TradeTabs.h"

#include "engine/scene/GameObject.h"
#include "game/trade/CardCaption.h"
#include "game/trade/TradePlayerScroll.h"

namespace cr {
namespace {

// Inactive children don't count, so a list of only switched-off cards is empty.
bool HasCards(const GameObject& contents) {
  for (const Transform* child : contents.transform().children())
    if (child->gameObject().activeSelf()) return true;
  return false;
}

}  // namespace

void TradeTabs::LateUpdate() {
  const TradePlayerScroll* shown = nullptr;
  for (std::size_t i = 0; i < tabs.size() && i < lists.size(); ++i) {
    const bool on = lists[i] && lists[i]->activeSelf();
    if (tabs[i]) tabs[i]->color = on ? lit : dim;
    if (on) shown = lists[i]->GetComponent<TradePlayerScroll>();
  }
  if (!empty) return;
  // With no list active, `shown` stays null and the notice is hidden.
  const bool none = shown && shown->Contents && !HasCards(*shown->Contents);
  if (none) empty->text = "NO " + LevelName(shown->cardStar) + " CARDS";
  if (empty->gameObject().activeSelf() != none) empty->gameObject().SetActive(none);
}

}  // namespace cr
