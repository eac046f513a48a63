#pragma once
// Builds UI elements for tests of the event system and of scripts that press them.
#include <string>

#include "engine/core/Math.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace cr::test {

// A UI element centred on the canvas point `centre` (canvas units, from the bottom-left).
inline GameObject& MakeElement(GameObject& parent, const std::string& name, Vector2 centre, Vector2 size = {200, 100}) {
  GameObject& go = GameObject::Create(name, parent);
  RectTransform& rt = go.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = Vector2(0, 0);
  rt.sizeDelta = size;
  rt.SetAnchoredPosition(centre);
  return go;
}

}  // namespace cr::test
