#pragma once
// The UI in drawing order, for the window renderer: root canvases by sortingOrder (ties in hierarchy
// order), each canvas's graphics in hierarchy order (parents before children, siblings in order).
// Only graphics that are active and enabled on an active, enabled canvas; UiDrawList() leaves out those
// with a drawAlpha() of 0 and those a mask hides entirely, UiGraphics() keeps them (pointer hits
// ignore alpha).
#include <vector>

#include "engine/core/Math.h"

namespace cr {

class Graphic;

// A graphic to draw and where it may show: inside `clip` (screen pixels, origin bottom-left, as
// ScreenRectOf), the overlap of the RectMask2Ds above it, when `clipped`; anywhere otherwise.
struct UiDrawItem {
  const Graphic* graphic = nullptr;
  bool clipped = false;
  Rect clip;
};

std::vector<UiDrawItem> UiDrawList();
std::vector<Graphic*> UiGraphics();

}  // namespace cr
