#pragma once
// Places its active children with a RectTransform in a grid of `cellSize` cells with `spacing`,
// inside its own rectangle less `padding`, in sibling order: rows first from `startCorner` when
// `startAxis` is Horizontal, columns first when Vertical. The number of columns is `constraintCount`
// (FixedColumnCount), follows from `constraintCount` rows (FixedRowCount), or is as many as fit the
// width (Flexible). The block of cells is placed in the rectangle by `childAlignment`.
// Each placed child gets both anchors at the grid's top-left corner and sizeDelta = cellSize; its
// pivot is kept.
// Layout() runs every LateUpdate and before the event system looks for pointer targets, so a child
// added during a frame is in place when the frame is drawn.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/render/TextAnchor.h"
#include "engine/scene/Component.h"

namespace cr {

struct RectOffset {
  float left = 0, right = 0, top = 0, bottom = 0;
  static void DeclareFields(Fields<RectOffset>& f) {
    CR_FIELD(f, left);
    CR_FIELD(f, right);
    CR_FIELD(f, top);
    CR_FIELD(f, bottom);
  }
};

class GridLayoutGroup : public Component {
  CR_COMPONENT(GridLayoutGroup)
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal, Vertical };

  GridLayoutGroup();
  GridLayoutGroup(const GridLayoutGroup& other);
  ~GridLayoutGroup() override;

  Vector2 cellSize{100, 100};
  Vector2 spacing{0, 0};
  RectOffset padding;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;  // at least 1 is used
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  TextAnchor childAlignment = TextAnchor::UpperLeft;

  void Layout();
  void LateUpdate() override { Layout(); }
  // Lays out every active grid (the event system calls it before finding pointer targets).
  static void LayoutAll();

  static void DeclareFields(Fields<GridLayoutGroup>& f) {
    CR_FIELD(f, cellSize);
    CR_FIELD(f, spacing);
    CR_FIELD(f, padding);
    CR_FIELD(f, constraint);
    CR_FIELD(f, constraintCount);
  }
};

}  // namespace cr
