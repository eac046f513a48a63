#include "app/window/GameWindow.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <thread>

#include <SDL_image.h>
#ifdef __EMSCRIPTEN__
#include <emscripten/html5.h>
#endif
#include <fmt/format.h>

#include "app/Launcher.h"
#include "app/QuietStderr.h"
#include "app/ServiceDialogs.h"
#include "app/audio/AudioMixer.h"
#include "app/render/FrameRenderer.h"
#include "app/render/GlContext.h"
#include "app/render/GlDevice.h"
#include "app/render/ImageFile.h"
#include "app/render/OffscreenTarget.h"
#include "app/render/SurfaceBlend.h"
#include "app/window/CanvasResolution.h"
#include "app/window/DisplayLoss.h"
#include "app/window/PaintBudget.h"
#include "app/window/PicturePath.h"
#include "app/window/RendererMemory.h"
#include "content/StagePause.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "services/Services.h"
#include "services/ads/Ads.h"
#include "services/ads/SimulatedAdNetwork.h"

namespace cr {

namespace {

constexpr int kReferenceW = 720, kReferenceH = 1280;
constexpr double kLongestTick = 0.25;    // a stall (dragging the window, a debugger) is not a time jump
constexpr double kGlRecheckAfter = 0.5;  // seconds of play before a start that skipped GL looks at it again
// Card pictures painted between frames (PaintBudget): up to this much of a frame's work...
constexpr double kPaintFrameMs = 2.5;
// ... and at least this much: a slow phone (the page) must paint a reward gate's next slide within
// the half second each shows; a desktop does that in half a millisecond a frame, and its heavier
// frames stay under 4 ms.
#ifdef __EMSCRIPTEN__
constexpr double kPaintLeastMs = 2.0;
#else
constexpr double kPaintLeastMs = 0.5;
#endif

// Seconds from a counter with an arbitrary start; only differences between two calls mean
// something.
double Now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

}  // namespace

GameWindow::GameWindow(const LaunchOptions& options) : options_(options), paint_(kPaintFrameMs, kPaintLeastMs) {}

GameWindow::~GameWindow() { Close(); }

// Window units count from the top-left, screen pixels from the bottom-left. In a 360x640 window
// with 720x1280 pixels, (100, 40) becomes (200, 1200). A window size of zero falls back to a scale
// of 1 instead of dividing by it.
Vector2 GameWindow::ToScreen(float x, float y, int windowW, int windowH, int pixelW, int pixelH) {
  const float sx = windowW > 0 ? static_cast<float>(pixelW) / static_cast<float>(windowW) : 1.0f;
  const float sy = windowH > 0 ? static_cast<float>(pixelH) / static_cast<float>(windowH) : 1.0f;
  return Vector2(x * sx, static_cast<float>(pixelH) - y * sy);
}

bool GameWindow::ProbeDisplay(std::string& why) {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string display = x && *x               ? fmt::format("DISPLAY={}", x)
                              : wayland && *wayland ? fmt::format("WAYLAND_DISPLAY={}", wayland)
                                                    : std::string("the display");
  int rc = 0;
  {
    QuietStderr quiet;  // each video back-end SDL tries may print why it did not fit
    rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
  }
  if (rc != 0) {
    why = fmt::format("{} cannot be opened ({})", display, SDL_GetError());
    return false;
  }
  const char* current = SDL_GetCurrentVideoDriver();
  const std::string driver = current ? current : "";
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if ((driver.empty() || driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    why = fmt::format("{} cannot be reached (the video layer fell back to its '{}' driver, which shows nothing)",
                      display, driver.empty() ? "none" : driver);
    return false;
  }
  return true;  // the video layer stays up: the window's start takes it as it is
}

void GameWindow::EndProbe() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

bool GameWindow::Open(std::string& error) {
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no video: ") + SDL_GetError();
    return false;
  }
  videoInit_ = true;
  // A display that dies under the game ends it here, in order, not in Xlib's exit() mid-frame.
  DisplayLoss::Watch([] {
    std::string unsaved;
    if (!Launcher::FinishSaves(unsaved)) std::cerr << "cardrunner: " << unsaved << "\n";
    Services::Reset();  // the store closed: its last save on disk, its lock let go
    Debug::CloseFile();
  });

  // Portrait at the reference size, or smaller so that it fits the desktop; --size asks for a size
  // (a phone's), which the window keeps though the desktop be smaller.
  int w = kReferenceW, h = kReferenceH;
  SDL_Rect usable;
  const bool fixed = fixedW_ > 0 && fixedH_ > 0;
  if (fixed) {
    w = fixedW_;
    h = fixedH_;
  } else if (options_.size) {
    w = options_.size->width;
    h = options_.size->height;
  } else if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
    const float fit = std::min(1.0f, std::min(static_cast<float>(usable.h) * 0.92f / kReferenceH,
                                              static_cast<float>(usable.w) * 0.92f / kReferenceW));
    w = std::max(180, static_cast<int>(static_cast<float>(kReferenceW) * fit));
    h = std::max(320, static_cast<int>(static_cast<float>(kReferenceH) * fit));
  }
  using Choice = LaunchOptions::Renderer;
  const Choice choice = options_.renderer;
  std::string why;
  // A display whose only GL was a CPU rasteriser at the last start is not asked again before the
  // first frame (that loads the whole driver); it is, once the game runs.
  std::optional<std::string> cpuBefore;
#ifndef __EMSCRIPTEN__
  const char* driver = SDL_GetCurrentVideoDriver();
  memoryFile_ = RendererMemory::PathFor(Services::save().Path());
  display_ = RendererMemory::Display(driver ? driver : "");
  if (choice == Choice::Auto) cpuBefore = RendererMemory::CpuRasteriser(memoryFile_, display_);
#endif
  const bool gl = choice != Choice::Software && !cpuBefore && MakeWindow(true, w, h, fixed, why, choice == Choice::Gl);
  if (glFound_) RendererMemory::Remember(memoryFile_, display_, glFound_->cpu, glFound_->description);
  if (gl) {
    rendererLine_ = fmt::format("renderer gl ({})", gl_->description());
  } else {
    rendererLine_ = choice == Choice::Software ? std::string("renderer software (--renderer soft)")
                    : cpuBefore                ? fmt::format(
                                                     "renderer software (the only GL was a CPU rasteriser at the last start "
                                                                    "({}); looked at again once the game runs)",
                                                     *cpuBefore)
                                : fmt::format("renderer software ({})", why);
    glRecheck_ = cpuBefore.has_value();
    // A present that copies into the window's own memory, with no GL texture in between.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!MakeWindow(false, w, h, fixed, error)) return false;
    if (!SDL_GetWindowSurface(window_)) {
      error = std::string("no window surface: ") + SDL_GetError();
      return false;
    }
  }
  Debug::Log(rendererLine_);
  if (!gl && fixed && followMinW_ > 0 && followMinH_ > 0)
    resolution_ = std::make_unique<CanvasResolution>(w, h, followMinW_, followMinH_);
  SyncScreenSize();
  return true;
}

bool GameWindow::MakeWindow(bool gl, int w, int h, bool fixed, std::string& why, bool cpuGl) {
  frame_.reset();
  glDevice_.reset();
  gl_.reset();
  if (window_) SDL_DestroyWindow(window_);
  Uint32 flags = (fixed ? 0 : SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI) | (gl ? SDL_WINDOW_OPENGL : 0);
#ifndef __EMSCRIPTEN__
  if (gl) flags |= SDL_WINDOW_HIDDEN;  // shown once the context is found fit, so a failed try never flashes
#endif
  if (gl) GlContext::PrepareWindow();
  window_ = SDL_CreateWindow("cardrunner", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_) {
    why = std::string("no window: ") + SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 180, 320);
  if (!gl) return true;
  gl_ = GlContext::Create(window_, why);
  if (gl_) glFound_ = GlFound{gl_->cpuRasteriser(), gl_->description()};
#ifndef __EMSCRIPTEN__
  if (gl_ && gl_->cpuRasteriser() && !cpuGl) {
    why = fmt::format("the only GL is a CPU rasteriser ({})", gl_->description());
    gl_.reset();
  }
#endif
  if (gl_) {
    glDevice_ = std::make_unique<GlDevice>(gl_->gl(), gl_->es());
    if (glDevice_->ok()) {
      SDL_GL_SetSwapInterval(0);  // the window paces itself
      frame_ = std::make_unique<FrameRenderer>(*glDevice_);
      SDL_ShowWindow(window_);
#ifdef __EMSCRIPTEN__
      // A phone's browser may take the WebGL context away (memory, a tab in the background) and give
      // it back empty: the device and every texture are made again then.
      emscripten_set_webglcontextlost_callback("#canvas", this, EM_TRUE, [](int, const void*, void* self) -> EM_BOOL {
        static_cast<GameWindow*>(self)->OnGlContext(true);
        return EM_TRUE;  // (the default would refuse to give it back)
      });
      emscripten_set_webglcontextrestored_callback("#canvas", this, EM_TRUE,
                                                   [](int, const void*, void* self) -> EM_BOOL {
                                                     static_cast<GameWindow*>(self)->OnGlContext(false);
                                                     return EM_TRUE;
                                                   });
#endif
      return true;
    }
    why = glDevice_->error();
  }
  glDevice_.reset();
  gl_.reset();
  SDL_DestroyWindow(window_);  // a window made for GL cannot show a plain surface
  window_ = nullptr;
  return false;
}

void GameWindow::RecheckGl() {
  glRecheck_ = false;
  SDL_Window* probe = SDL_CreateWindow("cardrunner", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 16, 16,
                                       SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!probe) return;
  std::string why;
  if (std::unique_ptr<GlContext> c = GlContext::Create(probe, why)) {
    RendererMemory::Remember(memoryFile_, display_, c->cpuRasteriser(), c->description());
    if (!c->cpuRasteriser()) {
      const std::string line = fmt::format("GL now runs on a GPU ({}): the next start draws with it", c->description());
      Debug::Log(line);
      std::cout << "cardrunner: " << line << std::endl;
    }
  }
  SDL_DestroyWindow(probe);
}

void GameWindow::OnGlContext(bool lost) {
  glLost_ = lost;
  if (!lost) glRestored_ = true;
  Debug::Log(lost ? "The WebGL context was lost; drawing waits for it" : "The WebGL context is back");
}

void GameWindow::RemakeGlDevice() {
  glRestored_ = false;
  if (!gl_) return;
  // The old objects are gone with the old context: new device, new caches.
  frame_.reset();
  glDevice_ = std::make_unique<GlDevice>(gl_->gl(), gl_->es());
  if (!glDevice_->ok()) Debug::LogError("The GL device could not be made again: " + glDevice_->error());
  frame_ = std::make_unique<FrameRenderer>(*glDevice_);
  std::cout << "cardrunner: the WebGL context came back; textures made again" << std::endl;
}

void GameWindow::Close() {
  frame_.reset();
  software_.reset();
  glDevice_.reset();
  gl_.reset();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  DisplayLoss::Unwatch();
  if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  videoInit_ = false;
}

void GameWindow::SyncScreenSize() {
  int w = 0, h = 0;
  if (gl_) {
    SDL_GL_GetDrawableSize(window_, &w, &h);
  } else if (const SDL_Surface* s = SDL_GetWindowSurface(window_)) {
    w = s->w;
    h = s->h;
  }
  if (w <= 0 || h <= 0) return;
  pixelW_ = w;
  pixelH_ = h;
  Screen::width = w;
  Screen::height = h;
#ifndef __EMSCRIPTEN__  // (the page says how many of its CSS pixels the canvas covers)
  int pointsW = 0, pointsH = 0;
  SDL_GetWindowSize(window_, &pointsW, &pointsH);
  Screen::pixelsPerPoint = pointsW > 0 ? static_cast<float>(w) / static_cast<float>(pointsW) : 1.0f;
#endif
  if (gl_) return;
  // The software renderer draws on the window's own surface, in its byte order, when it can (then
  // the present copies nothing); otherwise on a surface of its own, copied at the present.
  SDL_Surface* ws = SDL_GetWindowSurface(window_);
  const bool direct = ws && SurfaceBlend::CanDrawOn(ws);
  if (!software_ || software_->width() != w || software_->height() != h ||
      (direct ? software_->surface() != ws : onWindowSurface_)) {
    software_.reset();
    software_ = direct ? std::make_unique<OffscreenTarget>(ws) : std::make_unique<OffscreenTarget>(w, h);
    onWindowSurface_ = direct;
  }
}

FrameRenderer& GameWindow::frame() { return gl_ ? *frame_ : software_->frame(); }

void GameWindow::Present() {
  if (gl_) {
    glDevice_->Flush();
    gl_->Swap();
    return;
  }
  software_->frame().device().Flush();
  if (SDL_Surface* ws = SDL_GetWindowSurface(window_)) {
    if (!onWindowSurface_) {
      SDL_SetSurfaceBlendMode(software_->surface(), SDL_BLENDMODE_NONE);  // a copy, not a blend
      SDL_BlitSurface(software_->surface(), nullptr, ws, nullptr);
    }
    SDL_UpdateWindowSurface(window_);
  }
}

void GameWindow::TogglePause() {
  // On a stage Esc is its pause button. Elsewhere the window stops stepping the game until the next
  // Esc. Neither is the app going away, so neither tells the game the app paused: no app-open ad
  // follows, which belongs to coming back from another window or a minimised one.
  if (Application::isPaused()) return;  // a full-screen ad is up, or the app is in the background
  if (StagePause::Toggle()) return;
  userPaused_ = !userPaused_;
}

// Returns true when the press is used up, which is the case wherever it lands while an ad shows.
// The press is scaled to pixels but y still counts from the top, unlike in ToScreen, because the
// button's rectangle is compared that way.
bool GameWindow::AdTakesPress(float x, float y, int windowW, int windowH) {
  SimulatedAdNetwork* net = Ads::simulated();
  if (!net || !net->showing()) return false;
  // The ad covers the game: a press goes to its close button or nowhere.
  const float sx = windowW > 0 ? static_cast<float>(pixelW_) / static_cast<float>(windowW) : 1.0f;
  const float sy = windowH > 0 ? static_cast<float>(pixelH_) / static_cast<float>(windowH) : 1.0f;
  const SDL_FRect b = OverlayRenderer::AdCloseButton(pixelW_, pixelH_);
  const float px = x * sx, py = y * sy;
  if (px >= b.x && px <= b.x + b.w && py >= b.y && py <= b.y + b.h) net->Close();
  return true;
}

// Scales to pixels with y from the top, as for the ad. True means the dialog took the press and
// the game must not see it.
bool GameWindow::DialogTakesPress(float x, float y, int windowW, int windowH) {
  const float sx = windowW > 0 ? static_cast<float>(pixelW_) / static_cast<float>(windowW) : 1.0f;
  const float sy = windowH > 0 ? static_cast<float>(pixelH_) / static_cast<float>(windowH) : 1.0f;
  return ServiceDialogs::PressAt(x * sx, y * sy, pixelW_, pixelH_);
}

// Works through the application's list with an index kept between frames, so an address already
// dealt with is not opened again. Refused and failed ones are passed over too and not retried.
void GameWindow::OpenRequestedUrls() {
  const std::vector<std::string>& urls = Application::openedURLs();
  if (urls.size() < urlsOpened_) urlsOpened_ = 0;  // a relaunch started a new list
  for (; urlsOpened_ < urls.size(); ++urlsOpened_) {
    const std::string& url = urls[urlsOpened_];
    // The game builds only https addresses; anything else is not handed to the desktop.
    if (url.rfind("https://", 0) != 0) {
      Debug::LogWarning("Not opening " + url + ": only https addresses are opened");
      continue;
    }
    if (SDL_OpenURL(url.c_str()) != 0) Debug::LogWarning(fmt::format("Could not open {}: {}", url, SDL_GetError()));
  }
}

void GameWindow::HandleEvent(const SDL_Event& e) {
  int ww = 0, wh = 0;
  SDL_GetWindowSize(window_, &ww, &wh);
  auto at = [&](float x, float y) { return ToScreen(x, y, ww, wh, pixelW_, pixelH_); };
  if (soundAtFirstPress_ && !soundStarted_ &&
      (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN || e.type == SDL_KEYDOWN)) {
    soundStarted_ = true;
    if (!options_.mute) mixer_->Open();
  }
  // While a service dialog is up or a full-screen ad shows, presses and moves are theirs; releases
  // still reach the game so that no finger stays down.
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
      DialogTakesPress(static_cast<float>(e.button.x), static_cast<float>(e.button.y), ww, wh))
    return;
  if (e.type == SDL_FINGERDOWN &&
      DialogTakesPress(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh), ww, wh))
    return;
  if ((e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION) && ServiceDialogs::Current()) return;
  if (e.type == SDL_MOUSEBUTTONDOWN && e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT &&
      AdTakesPress(static_cast<float>(e.button.x), static_cast<float>(e.button.y), ww, wh))
    return;
  if (e.type == SDL_FINGERDOWN &&
      AdTakesPress(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh), ww, wh))
    return;
  if ((e.type == SDL_MOUSEMOTION || e.type == SDL_FINGERMOTION) && Ads::simulated() && Ads::simulated()->showing())
    return;
  switch (e.type) {
    case SDL_QUIT:
      quit_ = true;
      if (!displayLost_ && DisplayLoss::Lost(window_)) {
        displayLost_ = true;
        Debug::LogError(DisplayLoss::kLogLine);
      }
      break;
    case SDL_KEYDOWN:
      if (e.key.repeat) break;
      if (e.key.keysym.sym == SDLK_ESCAPE) TogglePause();
      if (e.key.keysym.sym == SDLK_F12) screenshotWanted_ = true;
      if (e.key.keysym.sym == SDLK_F8) networkToggleWanted_ = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      SDL_CaptureMouse(SDL_TRUE);  // the release still arrives when the drag leaves the window
      mouseDown_ = true;
      Input::PointerDown(0, at(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
      Input::PointerMove(0, at(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONUP:
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
      SDL_CaptureMouse(SDL_FALSE);
      mouseDown_ = false;
      Input::PointerUp(0, at(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      break;
    case SDL_MOUSEWHEEL: {
      // The wheel pinches: zooms a picture that can be zoomed, as two fingers would.
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      const float steps = static_cast<float>(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
      // A service dialog over the game takes no pinch: nothing under it is touched.
      if (steps != 0 && !ServiceDialogs::Current())
        wheel_.Step(steps, at(static_cast<float>(mx), static_cast<float>(my)), Now());
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Touch positions are fractions of the window; finger ids from 1 on (0 is the mouse).
      const Vector2 p(e.tfinger.x * static_cast<float>(pixelW_), (1 - e.tfinger.y) * static_cast<float>(pixelH_));
      if (e.type == SDL_FINGERDOWN) {
        int id = 1;
        for (bool taken = true; taken; ++id) {
          taken = false;
          for (const auto& [f, used] : fingers_) taken = taken || used == id;
          if (!taken) break;
        }
        fingers_[e.tfinger.fingerId] = id;
        Input::PointerDown(id, p);
      } else if (auto it = fingers_.find(e.tfinger.fingerId); it != fingers_.end()) {
        if (e.type == SDL_FINGERMOTION) {
          Input::PointerMove(it->second, p);
        } else {
          Input::PointerUp(it->second, p);
          fingers_.erase(it);
        }
      }
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED: SyncScreenSize(); break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:  // a page whose tab went to the background
          minimised_ = true;
          if (!Application::isPaused()) {
            Application::Pause();
            minimisedPaused_ = true;
          }
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN:
          minimised_ = false;
          if (minimisedPaused_) {
            minimisedPaused_ = false;
            Application::Resume();
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          // A finger that was down when the window lost the mouse is lifted, not stuck.
          if (mouseDown_) {
            mouseDown_ = false;
            SDL_CaptureMouse(SDL_FALSE);
            Input::Cancel(0);
          }
          // The player went to another window: the app is in the background, as a phone's is.
          if (!Application::isPaused()) {
            Application::Pause();
            minimisedPaused_ = true;
          }
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          if (minimisedPaused_ && !minimised_) {
            minimisedPaused_ = false;
            Application::Resume();
          }
          break;
        default: break;
      }
      break;
    default: break;
  }
}

bool GameWindow::SaveWindowPicture(const std::string& file, std::string& error) {
  if (!gl_) {
    software_->frame().device().Flush();
    return software_->SavePng(file, error);
  }
  glDevice_->Flush();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, pixelW_, pixelH_, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    error = SDL_GetError();
    return false;
  }
  bool ok = glDevice_->ReadPixels(s);
  if (!ok) error = "could not read the window's pixels";
  if (ok) ok = SaveImage(s, file, error);
  SDL_FreeSurface(s);
  return ok;
}

void GameWindow::ReportFrameTime(double workSeconds, double frameSeconds, const TickTimes& parts) {
  if (!options_.fps) return;
  statSeconds_ += frameSeconds;
  statWork_ += workSeconds;
  statParts_.services += parts.services;
  statParts_.game += parts.game;
  statParts_.picture += parts.picture;
  statParts_.present += parts.present;
  statWorst_ = std::max(statWorst_, workSeconds);
  ++statFrames_;
  if (statSeconds_ < 1.0) return;
  const double fps = statFrames_ / statSeconds_;
  const double avg = statWork_ / statFrames_ * 1000.0;
  const double n = statFrames_ / 1000.0;
  const std::string line = fmt::format(
      "fps {:.1f}  frame work {:.2f} ms avg, {:.2f} ms worst ({}x{}, {}): services+autopilot {:.2f}, game {:.2f}, "
      "picture {:.2f}, present {:.2f}",
      fps, avg, statWorst_ * 1000.0, pixelW_, pixelH_, gl_ ? "gl" : "software", statParts_.services / n,
      statParts_.game / n, statParts_.picture / n, statParts_.present / n);
  std::cout << line << std::endl;
  SDL_SetWindowTitle(window_, fmt::format("cardrunner - {:.0f} fps, {:.2f} ms", fps, avg).c_str());
  statSeconds_ = statWork_ = statWorst_ = 0;
  statParts_ = TickTimes{};
  statFrames_ = 0;
}

bool GameWindow::Start() {
  std::string error;
  launcher_ = std::make_unique<Launcher>(options_);
  Launcher& launcher = *launcher_;
  if (!launcher.OpenStore(error)) {
    std::cerr << "cardrunner: " << error << "\n";
    return false;
  }
  if (!Open(error)) {
    std::cerr << "cardrunner: " << error << "\n";
    Close();
    return false;
  }
  if (TextCache::FindFont().empty())
    std::cerr << "cardrunner: no font found (DejaVuSans.ttf; install fonts-dejavu-core or set CR_FONT to a .ttf "
                 "file): the game runs, but without text\n";
  mixer_ = std::make_unique<AudioMixer>();
  if (!options_.mute && !soundAtFirstPress_) mixer_->Open();
  mixer_->Install();
  std::cout << "cardrunner: " << rendererLine_ << "\n";
  std::cout << fmt::format(
      "cardrunner: seed {}; drag to steer, the wheel zooms a card, Esc pauses, F8 switches the network, F12 saves a "
      "picture\n",
      launcher.seed());
  std::cout.flush();  // a terminal or a pipe sees it now, not when the game ends

  launcher.Launch();
  shotTaken_ = options_.screenshot.empty();
  shotWritten_ = shotTaken_;
  elapsed_ = 0;
  last_ = Now();
  return true;
}

bool GameWindow::Step(double seconds) {
  if (quit_ || Application::quitRequested()) return false;
  Launcher& launcher = *launcher_;
  std::string error;
  {
    const double tickStart = Now();
    double dt = seconds >= 0 ? seconds : std::clamp(tickStart - last_, 0.0, kLongestTick);
    last_ = tickStart;
    elapsed_ += dt;

    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
    wheel_.Update(Now());
    SyncScreenSize();
    if (networkToggleWanted_) {
      networkToggleWanted_ = false;
      const bool on = Application::internetReachability() == NetworkReachability::NotReachable;
      launcher.SetNetwork(on);
      std::cout << "cardrunner: network " << (on ? "on" : "off") << std::endl;
    }

    if (glRestored_) RemakeGlDevice();
    TickTimes parts;
    frame().overlays().SetPausedNotice(userPaused_);
    // What the front-end says about keeping the store (a page's browser storage), with the save notices.
    frame().overlays().SetKeepNotice(storeNotice_);
    bool drawn = false;
    double mark = Now();
    if (!userPaused_)
      launcher.Tick(
          dt,
          [&] {
            if (glLost_) return;  // nothing can be drawn until the page gives the context back
            const double start = Now();
            frame().Render(pixelW_, pixelH_);
            parts.picture = Now() - start;
            drawn = true;
          },
          &parts.services);
    parts.game = Now() - mark - parts.services - parts.picture;
    // Paused: no frame ran, but the picture (and the services' overlays over it) still shows.
    if (!drawn && !minimised_ && !glLost_) {
      mark = Now();
      frame().Render(pixelW_, pixelH_);
      parts.picture = Now() - mark;
    }

    // Card pictures nobody has shown yet (a shown one is painted when first drawn): what the frame
    // leaves of a few milliseconds, at least kPaintLeastMs.
    paint_.Paint((Now() - tickStart) * 1000.0);
    OpenRequestedUrls();
    if (screenshotWanted_) {
      screenshotWanted_ = false;
      const std::string file = NewPicturePath(Services::save().Path(), std::time(nullptr), error);
      if (!file.empty() && SaveWindowPicture(file, error))
        std::cout << "cardrunner: saved the picture " << file << std::endl;
      else
        std::cerr << "cardrunner: screenshot failed: " << error << std::endl;
    }
    if (!shotTaken_ && elapsed_ >= options_.screenshotAt) {
      shotTaken_ = true;
      shotWritten_ = SaveWindowPicture(options_.screenshot, error);
      if (shotWritten_)
        std::cout << "cardrunner: saved " << options_.screenshot << std::endl;
      else
        std::cerr << "cardrunner: screenshot failed: " << error << std::endl;
    }
    mark = Now();
    Present();
    parts.present = Now() - mark;
    if (glRecheck_ && elapsed_ >= kGlRecheckAfter) RecheckGl();
    const double work = Now() - tickStart;
    ++stats_.frames;
    stats_.workSeconds += work;
    stats_.worstWorkSeconds = std::max(stats_.worstWorkSeconds, work);
    lastParts_ = parts;
    lastWork_ = work;
    if (resolution_ && resolution_->Frame(work * 1000.0)) {
      SDL_SetWindowSize(window_, resolution_->width(), resolution_->height());
      SyncScreenSize();
      Debug::Log(fmt::format("Picture {}x{}: the frames' work asked for it", pixelW_, pixelH_));
    }
  }
  return true;
}

int GameWindow::Finish() {
  mixer_->Uninstall();
  mixer_->Close();
  launcher_->Shutdown();
  Close();
  std::string unsaved;
  const bool saved = Launcher::FinishSaves(unsaved);
  if (!saved) std::cerr << "cardrunner: " << unsaved << "\n";
  if (displayLost_) return DisplayLoss::kExitCode;
  // As in a headless run: a picture that was asked for and not written is a failed run.
  if (!shotWritten_) {
    if (!shotTaken_) std::cerr << "cardrunner: the window closed before --at; no screenshot was written\n";
    return 1;
  }
  return saved ? 0 : 1;
}

int GameWindow::Run() {
  if (!Start()) return 2;
  for (;;) {
    const double tickStart = Now();
    if (!Step()) break;
    // Pace to the game's frame rate by sleeping the rest of the tick (the system's sleep is good to a
    // fraction of a millisecond; spinning for the last one cost a sixth of the window's CPU).
    const int rate = Application::targetFrameRate > 0 ? Application::targetFrameRate : 60;
    const double due = tickStart + 1.0 / rate * (minimised_ ? 4 : 1);
    if (const double left = due - Now(); left > 0) std::this_thread::sleep_for(std::chrono::duration<double>(left));
    ReportFrameTime(lastWork_, Now() - tickStart, lastParts_);
  }
  return Finish();
}

}  // namespace cr
