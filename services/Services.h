#pragma once
// Where the game finds the outside services the front-end set up at launch. Each accessor yields
// a working service: until the front-end installs one, a default (an in-memory save store) is made.
// Main thread only; the front-end installs services before the first scene loads.
#include <memory>

#include "services/save/SaveStore.h"

namespace cr {

class Services {
 public:
  static SaveStore& save();
  static void SetSave(std::unique_ptr<SaveStore> store);
  // Drops every installed service (tests call it with Engine::Reset()).
  static void Reset();
};

}  // namespace cr
