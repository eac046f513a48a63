#pragma once
// Pictures of one special line, by level 0 to 3. Set by the scene.
#include <memory>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/render/Texture2D.h"

namespace cr {

struct SpecialGirlTextures {
  std::vector<std::shared_ptr<Texture2D>> levelCardTexs;

  static void DeclareFields(Fields<SpecialGirlTextures>& f) { f("levelCardTexs", &SpecialGirlTextures::levelCardTexs); }
};

}  // namespace cr
