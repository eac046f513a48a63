#pragma once
// The social service, as the game's start-up uses it: whether it is initialised, and initialise with
// a completion handler (delivered on the main thread, later than the call).
#include <functional>

namespace cr {

class SocialService {
 public:
  virtual ~SocialService() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Init(std::function<void()> onInitComplete) = 0;
};

}  // namespace cr
