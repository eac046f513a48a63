/*
 * Assembles UI objects from engine components and returns references so callers can adjust them
 * further. Panel and Label both position themselves through Place; MakeButton builds on Panel and
 * Caption on Label, so a change in Place reaches them all.
 */
#include "content/UiKit.h"

#include "engine/ui/Canvas.h"

namespace cr::ui {

GameObject& CanvasRoot(const std::string& name, int sortingOrder) {
  GameObject& go = GameObject::Create(name);
  go.AddComponent<Canvas>().sortingOrder = sortingOrder;
  return go;
}

RectTransform& Place(GameObject& go, Vector2 anchor, Vector2 pos, Vector2 size) {
  RectTransform* rt = go.GetComponent<RectTransform>();
  // Reuses a rectangle the object already has, so Place can be called again to move it.
  if (!rt) rt = &go.AddComponent<RectTransform>();
  // Both anchors meet at one point, so sizeDelta is the full size and not an addition to the
  // parent's.
  rt->anchorMin = rt->anchorMax = anchor;
  rt->sizeDelta = size;
  rt->SetAnchoredPosition(pos);
  return *rt;
}

GameObject& FullPanel(const std::string& name, GameObject& parent, Color color, bool raycastTarget) {
  GameObject& go = GameObject::Create(name, parent);
  go.AddComponent<RectTransform>().Stretch();
  Image& img = go.AddComponent<Image>();
  img.color = color;
  img.raycastTarget = raycastTarget;
  return go;
}

GameObject& Panel(const std::string& name, GameObject& parent, Vector2 anchor, Vector2 pos, Vector2 size, Color color) {
  GameObject& go = GameObject::Create(name, parent);
  Place(go, anchor, pos, size);
  go.AddComponent<Image>().color = color;
  return go;
}

Text& Label(const std::string& name, GameObject& parent, const std::string& text, Vector2 anchor, Vector2 pos,
            Vector2 size, int fontSize, TextAnchor alignment, Color color) {
  GameObject& go = GameObject::Create(name, parent);
  Place(go, anchor, pos, size);
  Text& t = go.AddComponent<Text>(text);
  t.fontSize = fontSize;
  t.alignment = alignment;
  t.color = color;
  return t;
}

GameObject& MakeButton(const std::string& name, GameObject& parent, const std::string& caption, Vector2 anchor,
                       Vector2 pos, Vector2 size, Color color, std::function<void()> onClick) {
  GameObject& go = Panel(name, parent, anchor, pos, size, color);
  Button& b = go.AddComponent<Button>();
  // An empty function adds no listener; callers can attach one later through onClick.
  if (onClick) b.onClick.AddListener(std::move(onClick));
  GameObject& label = GameObject::Create("Text", go);
  label.AddComponent<RectTransform>().Stretch();
  Text& t = label.AddComponent<Text>(caption);
  // The font size follows the button's height, truncated: a height of 88 gives 35.
  t.fontSize = static_cast<int>(size.y * 0.4f);
  t.alignment = TextAnchor::MiddleCenter;
  t.color = Color{1, 1, 1, 1};
  t.bold = true;
  return go;
}

Text& Caption(const std::string& name, GameObject& parent, const std::string& text, Vector2 anchor, Vector2 pos,
              Vector2 size, int fontSize, Color color, bool bold) {
  Text& t = Label(name, parent, text, anchor, pos, size, fontSize, TextAnchor::MiddleCenter, color);
  // Label leaves raycastTarget at its default; a caption turns it off so it doesn't take presses
  // meant for what lies beneath.
  t.raycastTarget = false;
  t.bold = bold;
  return t;
}

}  // namespace cr::ui
