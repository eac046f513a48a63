#pragma once
// The last answer of one side in a trade (stored as an int).
namespace cr {

enum class TradeState {
  Default = 0,    // no answer since the side last threw a card (also the starting value)
  Deny = 1,       // the side refused the trade
  Negotiate = 2,  // the side asked for more
  Deal = 3,       // the side accepted
};

}  // namespace cr
