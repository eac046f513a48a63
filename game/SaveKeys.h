#pragma once
// Every key the game keeps in the save store, with its type and the value read when it is absent.
// Game code reads and writes progress only through these (Load/Save of services/save/SaveKey.h on
// Services::save()); no key is spelled anywhere else.
#include <nlohmann/json.hpp>

#include "services/save/SaveKey.h"

namespace cr {

// The highest stage number a save may hold: far more stages than anyone plays, and far enough from
// the int range that the label's "Stage N+1" and every stage sum stay exact.
inline constexpr int kMaxStageNum = 100000000;
// Stage being played, counted from 0.
inline constexpr SaveKey<int> kStageNum{"StageNum", 0, 0, kMaxStageNum};
// Stage to replay instead of StageNum; 0 means none.
inline constexpr SaveKey<int> kTmpStageNum{"TmpStageNum", 0, 0, kMaxStageNum};
// Player lines: list of CardDB records.
inline const SaveKey<nlohmann::json> kCardDB{"CardDB", nlohmann::json::array()};
// Special lines: list of OpponentCardDB records.
inline const SaveKey<nlohmann::json> kOpponentCardDB{"OpponentCardDB", nlohmann::json::array()};
// 1 once the trading scene has been entered.
inline constexpr SaveKey<int> kIsTradeUI{"IsTradeUI", 0, 0, 1};
// Card pack opened since the last Continue of the result screen.
inline constexpr SaveKey<bool> kIsCardPackOpened{"isCardPackOpened", false};
// The player was sent to review the game.
inline constexpr SaveKey<bool> kIsReview{"isReview", false};
// Review panel already shown (cleared at stage 3).
inline constexpr SaveKey<bool> kIsReviewed{"isReviewed", false};
// The player's sound and vibration switches (settings panel).
inline constexpr SaveKey<bool> kSoundOn{"SoundOn", true};
inline constexpr SaveKey<bool> kVibrationOn{"VibrationOn", true};
// Card-pack progress, a fraction from 0 to 1.
inline constexpr SaveKey<float> kPercentage{"Percentage", 0.0f, 0, 1};

}  // namespace cr
