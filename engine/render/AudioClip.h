#pragma once
// A sound: its length and, optionally, mono PCM samples in [-1, 1] at `frequency` Hz. Content creates
// clips by name and length; the window fills `samples` with generated sound before mixing. Shared asset.
#include <memory>
#include <string>
#include <vector>

namespace cr {

class AudioClip {
 public:
  std::string name;
  float length = 0;  // seconds
  int frequency = 44100;
  std::vector<float> samples;  // mono; may be empty (headless runs need no sound)

  static std::shared_ptr<AudioClip> Create(const std::string& name, float length) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    c->length = length < 0 ? 0 : length;
    return c;
  }
};

}  // namespace cr
