/*
 * Fills the function table from the CR_GL_FUNCTIONS list, one assignment per entry; on the desktop
 * it carries on past a null and reports the first one.
 */
#include "app/render/GlFunctions.h"

#include <SDL.h>

namespace cr {

bool GlFunctions::Load(const char*& missing) {
  missing = nullptr;
#ifdef __EMSCRIPTEN__
#define CR_GL_LOAD(name, upper) name = &::gl##name;
#else
#define CR_GL_LOAD(name, upper)                                                   \
  name = reinterpret_cast<PFNGL##upper##PROC>(SDL_GL_GetProcAddress("gl" #name)); \
  if (!name && !missing) missing = "gl" #name;
#endif
  CR_GL_FUNCTIONS(CR_GL_LOAD)
#undef CR_GL_LOAD
  return missing == nullptr;
}

}  // namespace cr
