#pragma once
// Pictures of one player line, by level 0 to 3 (3 is the epic picture). Set by the scene.
#include <memory>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/render/Texture2D.h"

namespace cr {

struct GirlTextures {
  std::vector<std::shared_ptr<Texture2D>> levelCardTexs;

  static void DeclareFields(Fields<GirlTextures>& f) { f("levelCardTexs", &GirlTextures::levelCardTexs); }
};

}  // namespace cr
