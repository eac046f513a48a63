/*
 * Enabling this panel sets the pack screen's mode flag before showing it, so code run by that
 * activation already finds the flag set.
 */
#include "game/collection/CardPackButtonPanel.h"

#include "game/collection/GachaScript.h"
#include "game/collection/SlotParts.h"
#include "game/flow/UIManager.h"

namespace cr {

void CardPackButtonPanel::OnEnable() {
  if (GatchaCanvas)
    if (auto* gacha = GatchaCanvas->GetComponent<GachaScript>()) gacha->_isCardPackButton = true;
  slot::Show(GatchaCanvas, true);
  if (UIManager* ui = UIManager::Instance()) slot::Show(ui->canvas, false);
}

}  // namespace cr
