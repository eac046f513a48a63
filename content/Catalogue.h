#pragma once
// The designer's card catalogue (content/data/catalogue.json): every player line and special line
// with its name, its look (palette hue and motif, for the generated art) and its starting records
// (four powers, four counts). Read once per process; GameScene and TradeScene fill their
// CardManager from it.
#include <string>
#include <vector>

#include "game/cards/CardDB.h"
#include "game/cards/OpponentCardDB.h"

namespace cr {

struct LineLook {
  // The motifs and hair styles a look may name, in the order the card painter numbers them.
  static inline const std::vector<std::string> kMotifs{"bubbles",  "flames", "leaves",  "stars", "rays",
                                                       "diamonds", "crowns", "stripes", "waves"};
  static inline const std::vector<std::string> kHairs{"long", "bob",   "spiky", "twintails", "wavy",
                                                      "bun",  "crown", "hood",  "helmet",    "siren"};

  float hue = 0;  // degrees
  std::string motif;
  std::string hair;  // the character's outline on its card ("long", "bob", "spiky", ...); "" picks one
};

struct CatalogueLine {
  std::string name;
  LineLook look;
  std::vector<int> power;   // per level 0..3
  std::vector<int> amount;  // per level 0..3
};

struct Catalogue {
  static constexpr int kLevels = 4;

  std::vector<CatalogueLine> playerLines;
  std::vector<CatalogueLine> specialLines;

  std::vector<CardDB> CardDBs() const;
  std::vector<OpponentCardDB> OpponentCardDBs() const;

  // Parses the catalogue file's JSON; false with `error` ("playerLines[2].power[1]: expected a whole
  // number from 0 to 1000000, found -5") unless both lists hold 1 to 64 lines, each with a name of 1
  // to 32 characters, an optional look (hue 0..360, a known motif and hair style) and four powers (0..1000000) and
  // four starting counts (0..1000).
  static bool Parse(const std::string& text, Catalogue& out, std::string& error);
  // The shipped catalogue, read on first use. A missing or broken file leaves it empty, logs an
  // error and sets LoadError() ("PATH: KEYPATH: expected ..."); the front-ends refuse to start on it
  // (ContentCheck.h).
  static const Catalogue& Get();
  static const std::string& LoadError();
  // Reads and parses one catalogue file; false with `error` ("PATH: why") and `out` empty.
  static bool Load(const std::string& path, Catalogue& out, std::string& error);
  // Folder of the game's data files: $CR_DATA_DIR when set, else content/data of the source tree.
  static std::string DataDir();
};

}  // namespace cr
