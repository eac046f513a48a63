#pragma once
// How a trade stands: the last answer of one side (stored as an int), and how the trade ended.
namespace cr {

enum class TradeState {
  Default = 0,    // no answer since the side last threw a card (also the starting value)
  Deny = 1,       // the side refused the trade
  Negotiate = 2,  // the side asked for more
  Deal = 3,       // the side accepted
};

// How a trade ended; None while it runs.
enum class TradeEnd {
  None = 0,
  PlayerDeny = 1,  // the player pressed Deny
  RivalDeny = 2,   // the rival pressed Deny
  FullTable = 3,   // the rival pressed Deny because the table was full
  PlayerDeal = 4,  // the player's Deal met the rival's
  RivalDeal = 5,   // the rival's Deal met the player's
};

}  // namespace cr
