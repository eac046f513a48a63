#pragma once
// Small switches the album, the line viewer and the pack screen share: showing an object held by a
// reference that may be empty, reaching a child by index without running off the end, enabling a
// graphic or button on an object, and replacing the click handlers of a button. Every miss is
// quiet: a scene that lacks a part shows less, it does not stop the redraw.
#include <functional>
#include <string>

#include "engine/core/Object.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"

namespace cr::slot {

inline void Show(const Ref<GameObject>& go, bool shown) {
  if (go) go->SetActive(shown);
}
inline void Show(GameObject* go, bool shown) {
  if (go) go->SetActive(shown);
}

// Child `index` of `go`, or nullptr when it has fewer children (a negative index counts from the
// end: -1 is the last child).
inline GameObject* Child(GameObject* go, int index) {
  if (!go) return nullptr;
  const int n = go->transform().childCount();
  if (index < 0) index += n;
  if (index < 0 || index >= n) return nullptr;
  return &go->transform().GetChild(index).gameObject();
}
inline GameObject* Parent(GameObject* go) {
  if (!go || !go->transform().parent()) return nullptr;
  return &go->transform().parent()->gameObject();
}

// Enables or disables the component T on `go` when it has one.
template <typename T>
void Enable(GameObject* go, bool enabled) {
  if (!go) return;
  if (T* c = go->GetComponent<T>()) c->SetEnabled(enabled);
}

// Clears the click handlers of the button on `go` and, when `onClick` is given, attaches it as the
// one handler.
inline void SetClick(GameObject* go, std::function<void()> onClick = {}) {
  if (!go) return;
  Button* b = go->GetComponent<Button>();
  if (!b) return;
  b->onClick.RemoveAllListeners();
  if (onClick) b->onClick.AddListener(std::move(onClick));
}

}  // namespace cr::slot
