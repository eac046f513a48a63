#pragma once
// The social service the game runs against, simulated: Init answers after `latency` seconds of the
// service's clock (Advance, once per tick) and succeeds or fails as configured (`social ok|fail`,
// --social). Once it has succeeded it stays initialised for the service's life. Main thread only.
#include <string>

#include "services/sim/AnswerQueue.h"
#include "services/social/SocialService.h"

namespace cr {

class SimulatedSocial : public SocialService {
 public:
  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitComplete) override;

  void SetSucceeds(bool succeeds) { succeeds_ = succeeds; }
  // "ok", "fail" or "latency=SECONDS"; false with `error`.
  bool Configure(const std::string& setting, std::string& error);
  void Advance(double seconds) { clock_.Advance(seconds); }
  int inits() const { return inits_; }

 private:
  bool initialized_ = false;
  bool succeeds_ = true;
  double latency_ = 0.3;
  int inits_ = 0;
  AnswerQueue clock_;
};

}  // namespace cr
