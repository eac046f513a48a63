#pragma once
// A map template as the designer writes it (content/data/maps/mapN.json): the track's spline
// points, and every object placed by distance `d` along the track and sideways offset `x`:
// value gates (signed values), gems, traps (with ids), trap buttons (naming their trap), jump pads,
// reward gates and the finish with its confetti. Maps are played in file order map0, map1, ...
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace cr {

struct MapPlace {
  float d = 0;
  float x = 0;
};

struct MapData {
  struct ValueGate : MapPlace {
    int value = 0;  // signed
  };
  struct Trap : MapPlace {
    std::string id;
  };
  struct TrapButton : MapPlace {
    std::string trap;
  };
  enum class RewardKind {
    Plain,        // "GateReward": the gate with its slideshow on its own child 1
    Moving,       // a holder named `name` with the gate at child 0 and the slideshow at child 1
    MovingParent  // a holder named `name` whose first child is a gate (inactive) with its own slideshow
  };
  struct RewardGate : MapPlace {
    std::string name = "GateReward";
    RewardKind kind = RewardKind::Plain;
    float interval = 0.5f;
  };

  std::string name;
  float width = 40;
  std::vector<Vector3> points;
  std::vector<ValueGate> valueGates;
  std::vector<MapPlace> gems;
  std::vector<Trap> traps;
  std::vector<TrapButton> trapButtons;
  std::vector<MapPlace> jumpPads;
  std::vector<RewardGate> rewardGates;
  float finishD = 0;
  int confetti = 3;

  // False with `error` for a malformed file, a trap button naming no trap, or a finish that is not
  // on the track.
  static bool Parse(const std::string& text, MapData& out, std::string& error);
  // Every map file of the data folder, in order (map0.json, map1.json, ... up to the first gap);
  // read once per process. A broken file is logged as an error and skipped.
  static const std::vector<MapData>& All();
};

}  // namespace cr
