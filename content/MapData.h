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

  // How the stage looks: the sky behind everything, the land beside the road, the road's two
  // alternating shades, and the scenery along both sides (one kind a map, `every` units apart).
  enum class PropKind { None, Tree, Pine, Palm, Rock, Cactus, Building, Crystal, Lamp };
  struct Look {
    Color sky{0.55f, 0.78f, 0.95f, 1};
    Color ground{0.35f, 0.62f, 0.3f, 1};
    Color roadA{0.42f, 0.45f, 0.55f, 1};
    Color roadB{0.38f, 0.41f, 0.5f, 1};
    PropKind prop = PropKind::Tree;
    Color propColor{0.25f, 0.6f, 0.25f, 1};   // crown, rock, glass...
    Color propColor2{0.45f, 0.3f, 0.18f, 1};  // trunk, post...
    float every = 30;
  };

  std::string name;
  std::string title;  // the stage's place, as a player would call it ("Meadow")
  Look look;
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

  // "look" is optional (the defaults above): {"sky": [r, g, b], "ground": ..., "road": [[r, g, b],
  // [r, g, b]], "prop": "tree"|"pine"|"palm"|"rock"|"cactus"|"building"|"crystal"|"lamp"|"none",
  // "propColor": ..., "propColor2": ..., "every": 12..200}, colour channels from 0 to 1.
  // False with `error` ("valueGates[3].x: expected a number from -20 to 20, found \"left\"") when
  // the file does not have the shape and ranges below. Distances run from 0 to the track's length
  // (at least the length of the line through its points), sideways offsets stay on the road
  // (within half its width), gate values are whole numbers from -1000 to 1000 other than 0, a trap
  // button names one of the map's traps, and the finish is on the track.
  static bool Parse(const std::string& text, MapData& out, std::string& error);
  // Every map file of the data folder, in order (map0.json, map1.json, ...); read once per process.
  // At the first missing or broken file the maps stop there: LoadError() says which and why (it is
  // logged as an error too), and the game refuses to start (ContentCheck.h).
  static const std::vector<MapData>& All();
  static const std::string& LoadError();
  // Reads the map files of `folder` as All() does; false with `error` ("PATH: why") at the first
  // missing or broken one, with the maps before it in `maps`.
  static bool LoadFolder(const std::string& folder, std::vector<MapData>& maps, std::string& error);
};

}  // namespace cr
