#pragma once
// Fills in the two run result screens of "GameScene": the objects UIManager::EngindUI (a run that
// ended at level 2 or 3) and UIManager::EndingUITwo (level 0 or 1), which the game-scene builder
// has already made, named so and inactive. Each gets a full-screen backdrop that takes every press
// (nothing of the run is pressed through it), a headline, the card the run reached ("rewardImg")
// in its frame ("frameImg"), what the run paid ("paidText"), and the buttons bound to its EndingUI:
//   "RequestEpicCard"  rewarded: complete the card line and go on      (RewardedADBtnManager);
//                      shown only below level 2, where it adds something (EndingUI.epicCardBtn)
//   "restart"          rewarded: replay the stage with the card at 0   (RewardedADBtnManager)
//   (the two offers sit in "Offers", stacked from the bottom up)
//   "Continue"         go on: `goOn` with the screen (the game scene opens the pack progress
//                      panel, whose own button then calls Continue), or Continue when none is given
//   "NoThanks"         a quiet link that declines the rewarded offers and goes on as "Continue"
//                      does; it appears two real-time seconds after the screen, so a reflex tap
//                      does not skip the offers.
// The screens must not sit under UIManager::canvas: the actions hide that canvas, and the screen has
// to stay up (and not be re-activated, which would grant the copies again) when they do.
#include <functional>

namespace cr {

class EndingUI;
class UIManager;

using GoOn = std::function<void(EndingUI&)>;

void BuildResultScreens(UIManager& ui, const GoOn& goOn = {});

}  // namespace cr
