#pragma once
// The UI in drawing order, for the window renderer: root canvases by sortingOrder (ties in hierarchy
// order), each canvas's graphics in hierarchy order (parents before children, siblings in order).
// Only graphics that are active and enabled on an active, enabled canvas; UiDrawList() leaves out those
// with a drawAlpha() of 0, UiGraphics() keeps them (pointer hits ignore alpha).
#include <vector>

namespace cr {

class Graphic;

std::vector<const Graphic*> UiDrawList();
std::vector<Graphic*> UiGraphics();

}  // namespace cr
