#include "content/TradeHand.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace cr {

void TradeHand::LateUpdate() {
  auto* grid = GetComponent<GridLayoutGroup>();
  if (!grid) return;
  int n = 0;
  for (Transform* child : transform().children())
    if (child->gameObject().activeSelf()) ++n;
  float spacing = gap;
  if (n > 1) {
    const float width = LocalSizeOf(gameObject()).x - grid->padding.left - grid->padding.right;
    spacing = std::min(gap, (width - static_cast<float>(n) * grid->cellSize.x) / static_cast<float>(n - 1));
  }
  if (grid->spacing.x != spacing) {
    grid->spacing.x = spacing;
    grid->Layout();
  }
}

}  // namespace cr
