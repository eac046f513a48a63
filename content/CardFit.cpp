#include "content/CardFit.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace cr {

Vector2 CardFit::SizeFor(Vector2 size, Vector2 parentSize, float maxWidth, Vector2 parent) {
  if (size.x <= 0 || size.y <= 0) return size;
  // A parent shorter than drawn shrinks the card as far as it has to, never to nothing.
  const float height = std::max(size.y + parent.y - parentSize.y, size.y / 4);
  const float width = std::min(height * size.x / size.y, std::max(maxWidth, size.x));
  return {width, width * size.y / size.x};
}

void CardFit::Fit() {
  RectTransform* rt = GetComponent<RectTransform>();
  const Transform* parent = transform().parent();
  if (!rt || !parent) return;
  const Vector2 fitted = SizeFor(size, parentSize, maxWidth, LocalSizeOf(parent->gameObject()));
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, fitted.x);
  rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, fitted.y);
}

}  // namespace cr
