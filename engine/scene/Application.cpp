/*
 * Keeps the application's process-wide state and records requests for others to read: OpenURL and
 * Quit only note what was asked. Pause and Resume both go through SetPaused, which passes real
 * changes on to the World. The identifier is held apart from AppState, so Reset can replace that
 * whole struct without losing it.
 */
#include "engine/scene/Application.h"

#include <utility>

#include "engine/core/Debug.h"
#include "engine/scene/World.h"

namespace cr {
namespace {
struct AppState {
  std::vector<std::string> urls;
  NetworkReachability reach = NetworkReachability::ReachableViaLocalAreaNetwork;
  bool paused = false;
  bool quit = false;
};
AppState& State() {
  static AppState s;
  return s;
}
std::string& Identifier() {
  static std::string id;
  return id;
}
}  // namespace

std::string Application::version() { return CR_VERSION; }
const std::string& Application::identifier() { return Identifier(); }
void Application::SetIdentifier(std::string identifier) { Identifier() = std::move(identifier); }

void Application::OpenURL(const std::string& url) {
  Debug::Log("Opening URL: " + url);
  State().urls.push_back(url);
}
const std::vector<std::string>& Application::openedURLs() { return State().urls; }

NetworkReachability Application::internetReachability() { return State().reach; }
void Application::SetInternetReachability(NetworkReachability r) { State().reach = r; }

bool Application::isPaused() { return State().paused; }
void Application::Pause() { SetPaused(true); }
void Application::Resume() { SetPaused(false); }
void Application::SetPaused(bool paused) {
  if (State().paused == paused) return;
  // Stored before the World is told, so a component asking isPaused() during the call sees the new
  // value.
  State().paused = paused;
  World::Get().SendApplicationPause(paused);
}

void Application::Quit() { State().quit = true; }
bool Application::quitRequested() { return State().quit; }

void Application::Reset() {
  // Clears a pause directly, without SetPaused, so no component hears of a resume. targetFrameRate
  // lives outside AppState and needs its own line.
  State() = AppState{};
  targetFrameRate = -1;
}

}  // namespace cr
