#pragma once
// Spreads a grid's rows over the grid's whole height: the grid's rectangle is stretched between the
// parts of its screen above and below it, and its cells grow taller to share that height among the
// rows (they keep their width). The card in each cell (a CardFit on a cell's child) grows with its
// cell; once the cards are as wide as they may get, the height left over goes into equal gaps above,
// between and below the rows instead. A grid built to its cells' height on the reference canvas is
// laid out exactly as drawn.
// Put it on the object with the GridLayoutGroup; it lays the grid out and fits the cards when the
// object shows and once a frame (LateUpdate), so the grid, its cells and its cards agree.
#include "engine/scene/Component.h"

namespace cr {

class GridFill : public MonoBehaviour {
  CR_COMPONENT(GridFill)
  GridFill() = default;
  GridFill(const GridFill&) = default;

  // The gap between rows as drawn (the grid's spacing grows from it).
  float rowGap = 0;

  struct Rows {
    float cellHeight = 0, spacing = 0;
  };
  // How `rows` rows share `height`: the cells that fill it at `rowGap` apart, shortened by the room
  // `unused` that each one's card cannot take, which is shared out as gaps (`rows` + 1 of them, the
  // grid centring its rows).
  static Rows Share(float height, int rows, float rowGap, float unused);
  void Fill();

  void OnEnable() override { Fill(); }
  void LateUpdate() override { Fill(); }
};

}  // namespace cr
