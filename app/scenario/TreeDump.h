#pragma once
// `dump tree`: the objects of the loaded scenes (the active scene, then the objects kept across
// loads), one line each, two blanks of indent per level: the name, "[inactive]" when the object
// itself is switched off, and its components' type names in brackets.
//
//   scene "GameScene" (build index 1)
//     GameManager (GameManager, UIManager)
//       Canvas [inactive] (Canvas, RectTransform)
//   scene "DontDestroyOnLoad"
//     ADMob (ADMob)
#include <string>

namespace cr {

class TreeDump {
 public:
  static std::string Write();
};

}  // namespace cr
