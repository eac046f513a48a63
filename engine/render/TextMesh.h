#pragma once
// A text label in the 3D world (gate values), drawn at its object's transform, readable from -Z.
// One line is `characterSize` world units high (times the transform's scale); `fontSize` is the
// glyph resolution the renderer rasterises at (0: its default). `anchor` places the text around the
// object's position.
#include <string>

#include "engine/core/Reflect.h"
#include "engine/render/TextAnchor.h"
#include "engine/scene/Component.h"

namespace cr {

class TextMesh : public Component {
  CR_COMPONENT(TextMesh)
  TextMesh() = default;
  explicit TextMesh(std::string t) : text(std::move(t)) {}

  std::string text;
  float characterSize = 1;
  int fontSize = 0;  // 0: the renderer's default size
  Color color;
  TextAnchor anchor = TextAnchor::MiddleCenter;

  static void DeclareFields(Fields<TextMesh>& f) {
    CR_FIELD(f, text);
    CR_FIELD(f, characterSize);
    CR_FIELD(f, fontSize);
    CR_FIELD(f, color);
  }
};

}  // namespace cr
