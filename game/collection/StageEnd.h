#pragma once
// The end of a runner stage is one action of the save store. From the moment a result screen shows
// until the player goes on, the run's copies (recorded by the result screen), the pack bar's third
// (the progress panel) and the cards of the packs opened on the way are changed in memory only, and
// they land together with the stage step ("StageNum", in EndingUI::Continue or the epic-card
// reward), in the one transaction of that step. A game killed anywhere in between finds the store
// as the stage found it and plays the stage again: paid once, the bar where it was.
//
// The stage's end lives on the GameManager's object, so it goes with the scene: a scene left
// without a stage step (a replay of the stage) drops what was queued.
//
// Main thread only.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"

namespace cr {

class SaveStore;

class StageEnd : public Component {
  CR_COMPONENT(StageEnd)
  StageEnd() = default;
  StageEnd(const StageEnd&) = default;

  // A result screen shows: the stage's end of this scene begins (again, it is the same one).
  static void Begin();
  // The stage's end under way in the loaded scene, or null.
  static StageEnd* Current();

  // Queues a save for the stage step. The queued saves run in the order given, so the latest save
  // of a key wins.
  void Defer(std::function<void(SaveStore&)> save);
  // Inside the stage step's batch: runs the queued saves; the stage's end is over.
  void Land(SaveStore& store);
  // The stage's end is over with nothing landed (the stage is played again).
  void Drop();

 private:
  bool open_ = false;
  std::vector<std::function<void(SaveStore&)>> deferred_;
};

}  // namespace cr
