#pragma once
// Reading the engine's presentation and widget components generically, for the scenario runner's
// `text NAME = "..."` and `dump tree`: their declared fields (see Reflect.h) by component.
#include <string>

#include "engine/core/Reflect.h"

namespace cr {

class Component;
class GameObject;

class Inspect {
 public:
  // The declared fields of an engine presentation or widget component as a JSON object, or null for
  // component types this does not know (game components).
  static Json Fields(const Component& c);
  // Writes one declared field; false when the type or field is unknown or the value does not fit.
  static bool SetField(Component& c, const std::string& field, const Json& value);
  // The object's text label: its UI Text, else its TextMesh, else the first of these on an active
  // child (depth first). nullptr when it has none.
  static const std::string* Label(const GameObject& go);
};

}  // namespace cr
