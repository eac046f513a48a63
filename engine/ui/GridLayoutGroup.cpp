/*
 * Arranges child rectangles in a grid by rewriting their anchors, size and position. Each grid
 * enters a shared registry when constructed or copied and leaves it when destroyed, which lets
 * LayoutAll reach the active ones without searching the scene. Layout gathers the children,
 * settles the cell counts, aligns the whole block, then places the cells one by one, recomputing
 * everything on each call.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiKind.h"

namespace cr {

namespace {
// Never destroyed, as the canvases' list (see Canvas.cpp).
std::vector<GridLayoutGroup*>& Grids() {
  static auto* const grids = new std::vector<GridLayoutGroup*>();
  return *grids;
}
// Rounds up: 7 cells in rows of 3 need (7 + 2) / 3 = 3 rows.
int CeilDiv(int a, int b) { return b <= 0 ? a : (a + b - 1) / b; }
}  // namespace

GridLayoutGroup::GridLayoutGroup() {
  SetReceivesUpdates(true);
  Grids().push_back(this);
}

// A defaulted copy would not enter the registry, and LayoutAll would pass the clone over.
GridLayoutGroup::GridLayoutGroup(const GridLayoutGroup& other)
    : Component(other),
      cellSize(other.cellSize),
      spacing(other.spacing),
      padding(other.padding),
      constraint(other.constraint),
      constraintCount(other.constraintCount),
      startCorner(other.startCorner),
      startAxis(other.startAxis),
      childAlignment(other.childAlignment) {
  Grids().push_back(this);
}

GridLayoutGroup::~GridLayoutGroup() { std::erase(Grids(), this); }

void GridLayoutGroup::LayoutAll() {
  // Layout only moves rectangles (it runs no hook), so the registry cannot change under this walk.
  const std::vector<GridLayoutGroup*>& grids = Grids();
  for (GridLayoutGroup* g : grids)
    if (g->isActiveAndEnabled()) g->Layout();
}

void GridLayoutGroup::Layout() {
  // Main thread only and never re-entered: one buffer serves every grid, every frame.
  static std::vector<RectTransform*> cells;
  cells.clear();
  for (Transform* child : transform().children()) {
    // An inactive child takes no cell, so later siblings close the gap.
    if (!child->gameObject().activeSelf()) continue;
    if (RectTransform* rt = ui::First<RectTransform>(child->gameObject())) cells.push_back(rt);
  }
  const int n = static_cast<int>(cells.size());
  if (n == 0) return;

  const Vector2 size = LocalSizeOf(gameObject());
  const int count = std::max(1, constraintCount);
  int cellCountX = 1, cellCountY = 1;
  switch (constraint) {
    case Constraint::FixedColumnCount:
      cellCountX = count;
      cellCountY = CeilDiv(n, count);
      break;
    case Constraint::FixedRowCount:
      cellCountY = count;
      cellCountX = CeilDiv(n, count);
      break;
    case Constraint::Flexible: {
      const float stepX = cellSize.x + spacing.x, stepY = cellSize.y + spacing.y;
      // N cells have only N - 1 gaps, hence one extra spacing; the 0.001 absorbs float rounding.
      // Width 320 with cells of 100 and spacing 10 gives 330.001 / 110, so 3 columns.
      const float availX = size.x - padding.left - padding.right + spacing.x + 0.001f;
      const float availY = size.y - padding.top - padding.bottom + spacing.y + 0.001f;
      // A step of zero or less cannot be divided by usefully, so all cells go in one line.
      cellCountX = stepX > 0 ? std::max(1, static_cast<int>(std::floor(availX / stepX))) : n;
      cellCountY = stepY > 0 ? std::max(1, static_cast<int>(std::floor(availY / stepY))) : n;
      break;
    }
  }

  const bool horizontal = startAxis == Axis::Horizontal;
  const int perMainAxis = horizontal ? cellCountX : cellCountY;
  // Shrinks the block to the cells in use, so alignment ignores empty tracks: 2 cells with room
  // for 5 columns align as 2 columns.
  const int actualX = horizontal ? std::clamp(cellCountX, 1, n) : std::clamp(cellCountX, 1, CeilDiv(n, perMainAxis));
  const int actualY = horizontal ? std::clamp(cellCountY, 1, CeilDiv(n, perMainAxis)) : std::clamp(cellCountY, 1, n);

  const Vector2 required(static_cast<float>(actualX) * cellSize.x + static_cast<float>(actualX - 1) * spacing.x,
                         static_cast<float>(actualY) * cellSize.y + static_cast<float>(actualY - 1) * spacing.y);
  // Distances from the top-left corner, y growing downwards.
  const float startX = padding.left + (size.x - padding.left - padding.right - required.x) * AnchorX(childAlignment);
  const float startY =
      padding.top + (size.y - padding.top - padding.bottom - required.y) * (1 - AnchorY(childAlignment));
  const int corner = static_cast<int>(startCorner);
  // Relies on the order of Corner: odd values are right, values from 2 up are lower. LowerRight is
  // 3, so both hold.
  const bool fromRight = corner % 2 == 1, fromBottom = corner / 2 == 1;

  for (int i = 0; i < n; ++i) {
    int px = horizontal ? i % perMainAxis : i / perMainAxis;
    int py = horizontal ? i / perMainAxis : i % perMainAxis;
    if (fromRight) px = actualX - 1 - px;
    if (fromBottom) py = actualY - 1 - py;
    const float x = startX + static_cast<float>(px) * (cellSize.x + spacing.x);
    const float y = startY + static_cast<float>(py) * (cellSize.y + spacing.y);
    RectTransform& rt = *cells[static_cast<std::size_t>(i)];
    rt.anchorMin = rt.anchorMax = Vector2(0, 1);
    rt.sizeDelta = cellSize;
    // The position is that of the pivot, and y is negated because canvas y grows upwards. A 100 x
    // 100 cell at (0, 0) with a centred pivot lands at (50, -50).
    rt.SetAnchoredPosition(Vector2(x + cellSize.x * rt.pivot.x, -y - cellSize.y * (1 - rt.pivot.y)));
  }
}

}  // namespace cr
