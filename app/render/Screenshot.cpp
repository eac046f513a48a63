#include "app/render/Screenshot.h"

#include <memory>

#include "app/render/OffscreenTarget.h"
#include "engine/input/Input.h"

namespace cr {

bool SaveScreenshot(const std::string& file, std::string& error) {
  // One target for the process, remade when the screen size changes; its caches outlive relaunches
  // safely (they notice pictures that are gone).
  static std::unique_ptr<OffscreenTarget> target;
  const int w = Screen::width > 0 ? Screen::width : 720, h = Screen::height > 0 ? Screen::height : 1280;
  if (!target || target->width() != w || target->height() != h) target = std::make_unique<OffscreenTarget>(w, h);
  if (!target->ok()) {
    error = target->error();
    return false;
  }
  target->Render();
  return target->SavePng(file, error);
}

}  // namespace cr
