#pragma once
// The desktop window: a resizable portrait window (720 x 1280 reference, shrunk to fit the desktop)
// that plays the game as a phone would. Each tick: window events become input (the mouse is one
// finger, real touches are touches), the launcher's Tick (service pump, autopilot, one engine frame
// with the measured real time and the picture, FrameRenderer), present, then a wait for the
// application's target frame rate (60 when none is set).
//
// The picture is drawn by the GPU through SDL's accelerated renderer when there is one. Without it
// (or with SDL_RENDER_DRIVER=software) the window shows an OffscreenTarget — the very renderer of
// screenshots and benchmarks — copied onto the window's surface each frame.
//
// Keys: Esc pauses and resumes (Application::Pause/Resume; a pause the window did not make, such as
// a full-screen ad, is left alone), F8 switches the network off and on (as a phone's flight mode;
// reachability stays overridden from then on), F12 saves a screenshot into the current folder.
// Minimising the window pauses the game until it is restored. While a service dialog (consent form,
// review dialog) is up, presses go to it; while a full-screen ad shows, to the ad (its close
// button); not to the game. A web address the game opens (the store page) is handed to the desktop's
// browser with SDL_OpenURL, no shell in between, and only when it is https. Options: --autoplay (the autopilot plays while you
// watch), --mute (no sound device is opened), --fps (frame times printed once a second and shown in
// the title), --screenshot FILE --at DURATION (a picture of the window after that much time).
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include <SDL.h>

#include "app/window/WheelPinch.h"
#include "engine/core/Math.h"

namespace cr {

class AudioMixer;
class FrameRenderer;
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
  // Whether the display the environment names can be reached. A stale DISPLAY (an old SSH session)
  // makes the video layer fall back quietly to an off-screen driver, which would give an invisible
  // window running for ever: false with `why` then, unless that driver was asked for by name.
  static bool ProbeDisplay(std::string& why);

  // Window coordinates (points, origin top-left) to screen pixels (origin bottom-left).
  static Vector2 ToScreen(float x, float y, int windowW, int windowH, int pixelW, int pixelH);

 private:
  bool Open(std::string& error);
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
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FrameRenderer> frame_;       // accelerated: draws into the window
  std::unique_ptr<OffscreenTarget> software_;  // otherwise: drawn off-screen, copied to the window
  std::unique_ptr<AudioMixer> mixer_;
  bool videoInit_ = false;
  bool quit_ = false;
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
