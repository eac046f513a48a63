#pragma once
// What a rewarded advertisement pays for in the collection, in one place: the album's reward
// buttons and the epic gallery's grant a card the same way, and the viewer's replay asks for its ad
// the same way.
#include <functional>

namespace cr {

class CardManager;

namespace card_reward {

// One copy of album line `stageNum` (player lines first, then the special lines) at `level`, and
// both record lists saved in one transaction.
void GrantCard(CardManager& cards, int stageNum, int level);

// Registers `onReward` as ADMob's completion callback and shows a rewarded advertisement; the
// callback runs only when the ad has been watched to the end. Without an ADMob it warns, naming
// `who`, and nothing happens.
void ShowRewardedAd(const char* who, std::function<void()> onReward);

}  // namespace card_reward
}  // namespace cr
