#pragma once
// Small helpers for building the scenes' user interface in code: panels, labels and buttons laid
// out in canvas units (720 x 1280 reference). Each returns the new object; names follow the game
// fields and operations they serve.
#include <functional>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace cr::ui {

// The root canvas of a scene (Canvas component, sorting order given).
GameObject& CanvasRoot(const std::string& name, int sortingOrder = 0);
// A rectangle anchored at `anchor` (fractions of the parent), centred `pos` from it, `size` big.
RectTransform& Place(GameObject& go, Vector2 anchor, Vector2 pos, Vector2 size);
// An object stretched over its whole parent.
GameObject& FullPanel(const std::string& name, GameObject& parent, Color color, bool raycastTarget = true);
GameObject& Panel(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 pos, Vector2 size, Color color);
Text& Label(const std::string& name, GameObject& parent, const std::string& text, Vector2 anchor, Vector2 pos,
            Vector2 size, int fontSize, TextAnchor alignment = TextAnchor::MiddleCenter, Color color = {1, 1, 1, 1});
// A button (Image + Button) with a centred caption; `onClick` is added when given.
GameObject& MakeButton(const std::string& name, GameObject& parent, const std::string& caption, Vector2 anchor,
                       Vector2 pos, Vector2 size, Color color, std::function<void()> onClick = {});

}  // namespace cr::ui
