#include "app/window/DisplayLoss.h"

#include <cstring>

#include <dlfcn.h>
#include <unistd.h>

#include <SDL.h>
#include <SDL_syswm.h>

#include "engine/core/Debug.h"

// Xlib and the Wayland client library are the video layer's, loaded by it when it picked its
// driver: their two functions are looked up there, so that the game links neither.
struct _XDisplay;
struct wl_display;

namespace cr {
namespace {

using XIOErrorHandler = int (*)(_XDisplay*);
using SetXIOErrorHandler = XIOErrorHandler (*)(XIOErrorHandler);
using WaylandDisplayError = int (*)(wl_display*);

std::function<void()>& DisplayLastWords() {
  static std::function<void()> words;
  return words;
}
SetXIOErrorHandler xSetHandler = nullptr;
XIOErrorHandler xPreviousHandler = nullptr;
bool xWatching = false;

void* LoadedSymbol(const char* library, const char* symbol) {
  void* lib = dlopen(library, RTLD_NOW | RTLD_NOLOAD);
  return lib ? dlsym(lib, symbol) : nullptr;
}

[[noreturn]] int OnXConnectionLost(_XDisplay*) {
  Debug::LogError(DisplayLoss::kLogLine);
  if (DisplayLastWords()) DisplayLastWords()();
  // Not exit(): the frame this came from is still on the stack, and the exit handlers would tear
  // down the engine under it.
  _exit(DisplayLoss::kExitCode);
}

}  // namespace

void DisplayLoss::Watch(std::function<void()> lastWords) {
  DisplayLastWords() = std::move(lastWords);
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "x11") != 0 || xWatching) return;
  xSetHandler = reinterpret_cast<SetXIOErrorHandler>(LoadedSymbol("libX11.so.6", "XSetIOErrorHandler"));
  if (!xSetHandler) {
    Debug::LogWarning("Xlib is not loaded: a lost display will not be noticed in time to close the store");
    return;
  }
  xPreviousHandler = xSetHandler(&OnXConnectionLost);
  xWatching = true;
}

void DisplayLoss::Unwatch() {
  if (xWatching && xSetHandler) xSetHandler(xPreviousHandler);
  xWatching = false;
  DisplayLastWords() = nullptr;
}

bool DisplayLoss::Lost(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_WAYLAND)
  if (!window) return false;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_WAYLAND) return false;
  static const auto error =
      reinterpret_cast<WaylandDisplayError>(LoadedSymbol("libwayland-client.so.0", "wl_display_get_error"));
  return error && info.info.wl.display && error(info.info.wl.display) != 0;
#else
  (void)window;
  return false;
#endif
}

}  // namespace cr
