#pragma once
// Child positions declared once. A component that reads a child of its object by position (a
// sign's text, the picture on a frame) declares that position beside itself as a ChildSlot: the
// index it reads and the name the child is built with. The code that builds the object creates the
// child through CreateChild, which checks that it landed at its index; a part added in front of it
// then fails the build of that object with a message naming the object, the index and both names,
// instead of silently moving what the component reads. Components read the child with ChildAt,
// by position only.
//
//   // Signpost.h, beside the component that reads it:
//   static constexpr ChildSlot kTextChild{0, "Text"};
//   // Signpost.cpp:
//   text = ChildAt(transform(), kTextChild).gameObject().GetComponent<TextMesh>();
//   // whatever builds a signpost:
//   GameObject& sign = GameObject::Create("Signpost");
//   sign.AddComponent<Signpost>();
//   CreateChild(sign, Signpost::kTextChild).AddComponent<TextMesh>();
//
// ExpectChild checks an object built some other way. Children are only appended while an object
// is built, so a child checked when it is created stays at its index.
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"

namespace cr {

struct ChildSlot {
  int index;
  const char* name;
};

// The child at the slot's index; throws std::out_of_range (as Transform::GetChild does) when there
// is none. The name is not looked at: reading stays a plain index.
inline Transform& ChildAt(const Transform& parent, ChildSlot slot) { return parent.GetChild(slot.index); }

// Throws std::logic_error unless the child of `parent` at slot.index is named slot.name, e.g.
//   layout of "Player/Body": child 4 should be "CardHolder", found "Hat"
//   layout of "Map0/Gate": child 0 should be "Label", but it has 0 children
void ExpectChild(const Transform& parent, ChildSlot slot);

// A new child of `parent` named slot.name, checked with ExpectChild.
GameObject& CreateChild(GameObject& parent, ChildSlot slot);

}  // namespace cr
