#pragma once
// The desktop window: a resizable portrait window (720 x 1280 reference, shrunk to fit the desktop)
// that plays the game as a phone would. Each tick: window events become input (the mouse is one
// finger, real touches are touches), the launcher's Tick (service pump, autopilot, one engine frame
// with the measured real time and the picture, FrameRenderer), present, then a wait for the
// application's target frame rate (60 when none is set).
//
// The picture is drawn by the GL device (OpenGL 3.3 core or ES 3; WebGL 2 in the page) when a
// context can be made and --renderer does not say soft. Otherwise — and, unless --renderer gl says
// so, when the only GL is a CPU rasteriser such as Mesa's llvmpipe, which the software renderer
// beats by half — the window shows an OffscreenTarget (the very renderer of screenshots and
// benchmarks) drawing on the window's plain (not GL-backed) surface itself, in its byte order, so
// the present copies nothing (onto a surface of its own, copied, where the format does not suit). Which one runs is
// said on stdout at the start. Between ticks the window sleeps until the next is due.
//
// Keys: Esc is the game's pause, not the app's: on a stage it opens and closes the stage's pause
// panel (its PauseButton does the same), elsewhere the window stops stepping the game until the next
// Esc; neither tells the game the app paused, so no app-open ad follows (Esc does nothing while a
// full-screen ad is up). F8 switches the network off and on (as a phone's flight mode; reachability
// stays overridden from then on), F12 saves a screenshot into the pictures folder of the game's data
// folder (PicturePath.h) and says its whole path. A display that goes away under the game ends it
// with exit code 3 (DisplayLoss.h). Minimising the window, hiding the page's tab or giving another
// window the focus puts the app in the background (Application::Pause) until it comes back, which is
// when the app-open ad shows. While a service dialog
// (consent form, review dialog) is up, presses go to it; while a full-screen ad shows, to the ad (its close button);
// not to the game. A web address the game opens (the store page) is handed to the desktop's browser with SDL_OpenURL,
// no shell in between, and only when it is https. Options: --autoplay (the autopilot plays while you watch), --mute (no
// sound device is opened), --fps (frame times printed once a second and shown in the title), --screenshot FILE --at
// DURATION (a picture of the window after that much time).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <SDL.h>

#include "app/window/PaintBudget.h"
#include "app/window/WheelPinch.h"
#include "engine/core/Math.h"

namespace cr {

class AudioMixer;
class CanvasResolution;
class FrameRenderer;
class GlContext;
class GlDevice;
class Launcher;
class OffscreenTarget;
struct LaunchOptions;

class GameWindow {
 public:
  explicit GameWindow(const LaunchOptions& options);
  ~GameWindow();
  GameWindow(const GameWindow&) = delete;
  GameWindow& operator=(const GameWindow&) = delete;

  // Opens the window and plays until it is closed; the process exit code (2 when no window could
  // be opened or the save store could not be).
  int Run();

  // Run() in parts, for a loop that is not ours (a web page's: the browser calls Step once per
  // animation frame). Start opens the store and the window and launches the game (false, said on
  // stderr, when it could not); Step is one tick of `seconds` (negative: the real time since the
  // last tick), false once the window was closed or the game quit; Finish closes and gives the
  // exit code.
  bool Start();
  bool Step(double seconds = -1);
  int Finish();
  Launcher& launcher() { return *launcher_; }
  // After a Step, for a loop that is not ours: the frame took `frameSeconds` from start to start
  // (--fps reports it as Run does).
  void FrameDone(double frameSeconds) { ReportFrameTime(lastWork_, frameSeconds, lastParts_); }

  // Before Start: a window of exactly this many pixels that the user does not resize (a page's
  // canvas, which the page scales).
  void SetFixedSize(int width, int height) { fixedW_ = width, fixedH_ = height; }
  // Before Start: with the software renderer, the picture's size follows the work of its frames
  // (CanvasResolution), between the fixed size and `minW` x `minH` (the page's CSS size).
  void SetResolutionFollowsWork(int minW, int minH) { followMinW_ = minW, followMinH_ = minH; }
  // Before Start: the sound device opens at the first press, not at start (browsers allow sound
  // only after a touch or a click).
  void SetSoundAtFirstPress(bool on) { soundAtFirstPress_ = on; }
  // A line about keeping the progress shown with the save notices while the store itself reports
  // nothing (empty: none).
  void SetStoreNotice(std::string text) { storeNotice_ = std::move(text); }

  // The page's WebGL context was taken away (`lost`) or given back: drawing pauses meanwhile, and the
  // GL device and its textures are made again at the next tick.
  void OnGlContext(bool lost);

  // Ticks so far and the time they took (events, game, picture, present; no pacing).
  struct Stats {
    long long frames = 0;
    double workSeconds = 0;
    double worstWorkSeconds = 0;
  };
  const Stats& stats() const { return stats_; }
  // Whether the display the environment names can be reached. A stale DISPLAY (an old SSH session)
  // makes the video layer fall back quietly to an off-screen driver, which would give an invisible
  // window running for ever: false with `why` then, unless that driver was asked for by name. When
  // true the video layer stays up for the window's start (it is not started twice); EndProbe lets
  // go of it once the window is done.
  static bool ProbeDisplay(std::string& why);
  static void EndProbe();

  // Window coordinates (points, origin top-left) to screen pixels (origin bottom-left).
  static Vector2 ToScreen(float x, float y, int windowW, int windowH, int pixelW, int pixelH);

 private:
  bool Open(std::string& error);
  // Makes the window: with a GL context on it when `gl` and one can be made, on a GPU or, with
  // `cpuGl`, also on a CPU rasteriser (false, with `why`, when not: there is no window then).
  bool MakeWindow(bool gl, int w, int h, bool fixed, std::string& why, bool cpuGl = false);
  // A new GL device and frame renderer on the context given back (OnGlContext).
  void RemakeGlDevice();
  // A start that skipped GL (RendererMemory) makes a GL context on a hidden window once the game
  // runs and remembers what it found for the next start.
  void RecheckGl();
  void Close();
  FrameRenderer& frame();
  void Present();
  void HandleEvent(const SDL_Event& e);
  void SyncScreenSize();
  bool SaveWindowPicture(const std::string& file, std::string& error);
  void TogglePause();
  // A press at window point (x, y) while a full-screen ad shows: the ad's (its close button closes
  // it). False when no ad shows.
  bool AdTakesPress(float x, float y, int windowW, int windowH);
  // The same for a service dialog: true when one is up (the press is its).
  bool DialogTakesPress(float x, float y, int windowW, int windowH);
  // Opens in the browser what the game asked to open since the last call.
  void OpenRequestedUrls();
  // Seconds of one tick's parts, for --fps.
  struct TickTimes {
    double services = 0;  // the service pump and the autopilot, before the frame
    double game = 0;      // the engine frame without the picture
    double picture = 0;   // drawing the picture
    double present = 0;
  };
  void ReportFrameTime(double workSeconds, double frameSeconds, const TickTimes& parts);

  const LaunchOptions& options_;
  std::unique_ptr<Launcher> launcher_;
  int fixedW_ = 0, fixedH_ = 0;
  bool soundAtFirstPress_ = false;
  bool soundStarted_ = false;
  std::string storeNotice_;
  bool shotTaken_ = false, shotWritten_ = false;
  double elapsed_ = 0, last_ = 0;
  Stats stats_;
  TickTimes lastParts_;
  double lastWork_ = 0;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<GlContext> gl_;  // GL: its context, device and frame renderer
  std::unique_ptr<GlDevice> glDevice_;
  std::unique_ptr<FrameRenderer> frame_;
  std::unique_ptr<OffscreenTarget> software_;  // otherwise: the software renderer
  bool onWindowSurface_ = false;               // ... drawing on the window's surface itself
  std::string rendererLine_;                   // which renderer runs, and why
  struct GlFound {
    bool cpu;
    std::string description;
  };
  std::optional<GlFound> glFound_;             // what this start's GL context turned out to be
  std::string memoryFile_, display_;           // RendererMemory's file and this display's name
  bool glRecheck_ = false;                     // GL skipped: look at it once the game runs
  bool glLost_ = false, glRestored_ = false;   // the page's WebGL context (OnGlContext)
  PaintBudget paint_;                          // card pictures painted between frames
  int followMinW_ = 0, followMinH_ = 0;
  std::unique_ptr<CanvasResolution> resolution_;  // the software picture's size following the work
  std::unique_ptr<AudioMixer> mixer_;
  bool videoInit_ = false;
  bool quit_ = false;
  bool displayLost_ = false;  // the quit came from a display that went away (Wayland)
  bool userPaused_ = false;
  bool minimisedPaused_ = false;
  bool minimised_ = false;
  bool mouseDown_ = false;
  bool screenshotWanted_ = false;
  bool networkToggleWanted_ = false;
  std::size_t urlsOpened_ = 0;
  int pixelW_ = 0, pixelH_ = 0;
  std::map<SDL_FingerID, int> fingers_;
  WheelPinch wheel_;

  // --fps
  double statSeconds_ = 0, statWork_ = 0, statWorst_ = 0;
  TickTimes statParts_;
  int statFrames_ = 0;
};

}  // namespace cr
