/*
 * Recomputes a grid's row height and spacing from the height of its own rectangle, then lays it
 * out again. Fill counts the rows, asks Share for cells that fill the height, measures how much of
 * such a cell its card would leave empty, and asks Share again with that remainder. The cards are
 * refitted last, since they follow the cells' new size.
 */
#include "content/GridFill.h"

#include <algorithm>

#include "content/CardFit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

namespace cr {

GridFill::Rows GridFill::Share(float height, int rows, float rowGap, float unused) {
  rows = std::max(rows, 1);
  const float n = static_cast<float>(rows);
  const float cell = std::max(1.0f, (height - rowGap * (n - 1)) / n);
  unused = std::clamp(unused, 0.0f, cell - 1);
  if (unused < 0.5f) return {cell, rowGap};
  // For example, 4 rows in 1000 at gap 20 give cells of 235; with 35 unused they become 200 and
  // the spacing 20 + 35 * 4 / 5 = 48. The rows then take 944, leaving 28 above and 28 below, the
  // same 28 each inner gap gained.
  return {cell - unused, rowGap + unused * n / (n + 1)};
}

void GridFill::Fill() {
  GridLayoutGroup* grid = GetComponent<GridLayoutGroup>();
  if (!grid) return;
  // Rows as the grid counts them: its active cells, so many a row.
  int cells = 0;
  // The first card found stands for all of them when the unused height is measured.
  const CardFit* card = nullptr;
  for (const Transform* child : transform().children()) {
    if (!child->gameObject().activeSelf() || !child->gameObject().GetComponent<RectTransform>()) continue;
    ++cells;
    for (const Transform* part : child->children())
      if (!card) card = part->gameObject().GetComponent<CardFit>();
  }
  if (cells == 0) return;
  const int count = std::max(1, grid->constraintCount);
  // Rounds up, so a part-filled last row counts: 10 cells in 3 columns make 4 rows.
  const int rows = grid->constraint == GridLayoutGroup::Constraint::FixedRowCount ? count : (cells + count - 1) / count;
  const float height = LocalSizeOf(gameObject()).y - grid->padding.top - grid->padding.bottom;

  // What a card leaves of a cell that fills the height, beyond the room drawn around it.
  float unused = 0;
  const Rows filled = Share(height, rows, rowGap, 0);
  if (card) {
    const Vector2 cell{grid->cellSize.x, filled.cellHeight};
    const Vector2 fitted = CardFit::SizeFor(card->size, card->parentSize, card->maxWidth, cell);
    // The drawn margin between card and cell is kept, so only height beyond it counts as unused.
    unused = filled.cellHeight - fitted.y - (card->parentSize.y - card->size.y);
  }
  // Starts from rowGap, not from the grid's spacing, which is overwritten below and would
  // otherwise grow with each call.
  const Rows shared = Share(height, rows, rowGap, unused);
  grid->cellSize.y = shared.cellHeight;
  grid->spacing.y = shared.spacing;
  grid->Layout();
  for (const Transform* child : transform().children())
    for (const Transform* part : child->children())
      if (CardFit* fit = part->gameObject().GetComponent<CardFit>()) fit->Fit();
}

}  // namespace cr
