#pragma once
// The application as the platform sees it: version and identifier, frame-rate target, web links,
// network reachability and pause/resume. Pause and resume are reported to components
// (OnApplicationPause) only when the state really changes; no frames run while paused.
#include <string>
#include <vector>

namespace cr {

enum class NetworkReachability { NotReachable, ReachableViaLocalAreaNetwork };

class Application {
 public:
  static std::string version();
  // The package identifier, as the front-end set it at start-up (empty until then). It is the
  // application's for the whole process: an engine reset keeps it.
  static const std::string& identifier();
  static void SetIdentifier(std::string identifier);
  static inline int targetFrameRate = -1;

  // Opening a link is left to the front-end; the game only records the request.
  static void OpenURL(const std::string& url);
  static const std::vector<std::string>& openedURLs();

  static NetworkReachability internetReachability();
  static void SetInternetReachability(NetworkReachability r);

  static bool isPaused();
  static void Pause();
  static void Resume();
  static void SetPaused(bool paused);

  static void Quit();
  static bool quitRequested();

  static void Reset();
};

}  // namespace cr
