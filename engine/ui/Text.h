#pragma once
// A text label drawn inside its rectangle at `alignment`, `fontSize` canvas units high per line,
// wrapped at the rectangle's width. Like every graphic it is a raycast target by default; a label on
// a button hands the press on to the button (the press goes to the nearest handler up the parents).
#include <string>

#include "engine/core/Reflect.h"
#include "engine/render/TextAnchor.h"
#include "engine/ui/Graphic.h"

namespace cr {

class Text : public Graphic {
  CR_COMPONENT(Text)
  Text() { color = Color{0.196f, 0.196f, 0.196f, 1}; }
  explicit Text(std::string t) : Text() { text = std::move(t); }

  std::string text;
  int fontSize = 14;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool bold = false;

  static void DeclareFields(Fields<Text>& f) {
    CR_FIELD(f, text);
    CR_FIELD(f, fontSize);
    CR_FIELD(f, alignment);
    DeclareGraphicFields(f);
  }
};

}  // namespace cr
