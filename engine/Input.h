#pragma once
// Placeholder until touch input lands.
namespace cr {
class Input {
 public:
  static void BeginFrame() {}
  static void Reset() {}
};
}  // namespace cr
