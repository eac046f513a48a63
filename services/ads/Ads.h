#pragma once
// Where the game finds the advertising service. Until the front-end installs one, a simulated
// network with its default settings is made on first use. Main thread only.
#include <memory>

#include "services/ads/AdService.h"

namespace cr {

class SimulatedAdNetwork;

class Ads {
 public:
  static AdService& service();
  static void SetService(std::shared_ptr<AdService> service);
  // The installed service when it is the simulated network (the front-ends drive its clock and
  // draw its full-screen ads), else nullptr.
  static SimulatedAdNetwork* simulated();
  // Drops the installed service; a simulated network is stopped first (its worker joined, nothing
  // more answered).
  static void Reset();
};

}  // namespace cr
