#pragma once
// Kept for the catalogue's layout; it carries nothing and nothing reads it.
#include "engine/core/Reflect.h"

namespace cr {

struct EpicGirlTextures {
  static void DeclareFields(Fields<EpicGirlTextures>&) {}
};

}  // namespace cr
