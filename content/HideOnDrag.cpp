/*
 * Checks touch 0 on each update and deactivates its own object once that touch moves.
 */
#include "content/HideOnDrag.h"

#include "engine/input/Input.h"
#include "engine/scene/GameObject.h"

namespace cr {

void HideOnDrag::Update() {
  if (Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Moved) gameObject().SetActive(false);
}

}  // namespace cr
