#pragma once
// A picture of the current state as a PNG file, through the same renderer as the window, drawn
// off-screen with SDL's software renderer at Screen::width x Screen::height (720 x 1280 when unset),
// so it needs no display or GPU and gives the same pixels on every run. Used by --screenshot of the
// headless run and by the scenario command `screenshot FILE`.
#include <string>

namespace cr {

// False with `error` when the picture could not be drawn or written.
bool SaveScreenshot(const std::string& file, std::string& error);

}  // namespace cr
