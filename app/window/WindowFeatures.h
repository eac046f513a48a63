#pragma once
// Installs the window's hooks: Features::runWindow (the desktop window, GameWindow) and
// Features::screenshot (a picture of the current state through the same renderer, drawn off-screen
// with SDL's software renderer at Screen::width x Screen::height, so it needs no display or GPU and
// gives the same pixels on every run).
#include <string>

namespace cr {

struct Features;

void InstallWindowFeatures(Features& f);

// What the screenshot hook does, for callers that hold no Features.
bool SaveScreenshot(const std::string& file, std::string& error);

}  // namespace cr
