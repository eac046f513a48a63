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
  float hue = 0;  // degrees
  std::string motif;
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

  // Parses the catalogue file's JSON; false with `error` when a line lacks its four powers and
  // counts or a list is missing.
  static bool Parse(const std::string& text, Catalogue& out, std::string& error);
  // The shipped catalogue, read on first use. A missing or broken file is a build defect: it is
  // logged as an error and the game goes on with an empty catalogue.
  static const Catalogue& Get();
  // Folder of the game's data files: $CR_DATA_DIR when set, else content/data of the source tree.
  static std::string DataDir();
};

}  // namespace cr
