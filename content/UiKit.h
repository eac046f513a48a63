#pragma once
// Small helpers for building the scenes' user interface in code: panels, labels and buttons laid
// out in canvas units (720 x 1280 reference). Each returns the new object; names follow the game
// fields and operations they serve.
#include <functional>
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace cr::ui {

// Anchors and colours the screens share.
inline constexpr Vector2 kCentre{0.5f, 0.5f};
inline constexpr Vector2 kTop{0.5f, 1};
inline constexpr Vector2 kBottom{0.5f, 0};
inline constexpr Color kGold{1.0f, 0.82f, 0.25f, 1};
inline constexpr Color kGreen{0.18f, 0.72f, 0.32f, 1};
inline constexpr Color kBadge{1.0f, 0.78f, 0.1f, 1};  // the small "AD" tag on a rewarded offer
inline constexpr Color kBadgeText{0.25f, 0.12f, 0.0f, 1};
// The game scene's button colours, shared by its own buttons and the platform panels over it.
inline constexpr Color kButtonBlue{0.2f, 0.45f, 0.95f, 1};
inline constexpr Color kButtonGreen{0.15f, 0.7f, 0.35f, 1};
inline constexpr Color kButtonGold{0.95f, 0.65f, 0.1f, 1};
inline constexpr Color kButtonPurple{0.55f, 0.3f, 0.85f, 1};
inline constexpr Color kButtonRed{0.85f, 0.3f, 0.3f, 1};
inline constexpr Color kButtonGrey{0.4f, 0.42f, 0.5f, 1};

// The root canvas of a scene (Canvas component, sorting order given).
GameObject& CanvasRoot(const std::string& name, int sortingOrder = 0);
// A rectangle anchored at `anchor` (fractions of the parent), centred `pos` from it, `size` big.
RectTransform& Place(GameObject& go, Vector2 anchor, Vector2 pos, Vector2 size);
// An object stretched over its whole parent.
GameObject& FullPanel(const std::string& name, GameObject& parent, Color color, bool raycastTarget = true);
GameObject& Panel(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 pos, Vector2 size, Color color);
Text& Label(const std::string& name, GameObject& parent, const std::string& text, Vector2 anchor, Vector2 pos,
            Vector2 size, int fontSize, TextAnchor alignment = TextAnchor::MiddleCenter, Color color = {1, 1, 1, 1});
// A centred label that takes no presses.
Text& Caption(const std::string& name, GameObject& parent, const std::string& text, Vector2 anchor, Vector2 pos,
              Vector2 size, int fontSize, Color color = {1, 1, 1, 1}, bool bold = false);
// A button (Image + Button) with a centred caption; `onClick` is added when given.
GameObject& MakeButton(const std::string& name, GameObject& parent, const std::string& caption, Vector2 anchor,
                       Vector2 pos, Vector2 size, Color color, std::function<void()> onClick = {});

}  // namespace cr::ui
