#pragma once
// Placeholder until the UI event system lands.
namespace cr {
class EventSystem {
 public:
  static void ProcessFrame() {}
  static void Reset() {}
};
}  // namespace cr
