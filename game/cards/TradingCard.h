#pragma once
// One card on the trade table: which line (`id` indexes cardDBs/girlTextures, or
// opponentCardDBs/specialGirlTextures when `isSpecial`), its level (`star`) and its trade value.
#include "engine/core/Reflect.h"

namespace cr {

class TradingCard {
 public:
  TradingCard() = default;
  TradingCard(bool _isSpecial, int _id, int _star, int _cost)
      : isSpecial(_isSpecial), cost(_cost), star(_star), id(_id) {}

  bool isSpecial = false;
  int cost = 0;
  int star = 0;
  int id = 0;

  // Read-write properties.
  int Id() const { return id; }
  void Id(int v) { id = v; }
  int Star() const { return star; }
  void Star(int v) { star = v; }
  int Cost() const { return cost; }
  void Cost(int v) { cost = v; }
  bool IsSpecial() const { return isSpecial; }
  void IsSpecial(bool v) { isSpecial = v; }

  bool operator==(const TradingCard&) const = default;

  static void DeclareFields(Fields<TradingCard>& f) {
    CR_FIELD(f, isSpecial);
    CR_FIELD(f, cost);
    CR_FIELD(f, star);
    CR_FIELD(f, id);
  }
};

}  // namespace cr
