#include "app/window/WindowFeatures.h"

#include <iostream>
#include <memory>

#include "app/Features.h"
#include "app/Launcher.h"
#include "app/render/OffscreenTarget.h"
#include "app/window/GameWindow.h"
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

void InstallWindowFeatures(Features& f) {
  f.runWindow = [](const LaunchOptions& options) {
    std::string why;
    if (!GameWindow::ProbeDisplay(why)) {
      std::cerr << "cardrunner: " << why << "; playing headless instead\n";
      return kNoDisplay;
    }
    return GameWindow(options).Run();
  };
  f.screenshot = [](const std::string& file, std::string& error) { return SaveScreenshot(file, error); };
}

}  // namespace cr
