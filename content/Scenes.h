#pragma once
// The build list: 0 the loading scene, 1 "GameScene", 2 "TradeScene". The launcher calls it once
// per launch, after RegisterGameTypes() and before loading build index 0.
namespace cr {

void RegisterScenes();

}  // namespace cr
