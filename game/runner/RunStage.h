#pragma once
// What the runner and the track's objects (and the stage's buttons, UIManager) need of the stage
// being played, and nothing more: the stage number, the trade tutorial's step, the gem balance, the
// runner's size, the track, the carried card line and its display, and the result screens.
// GameManager is the stage in "GameScene"; the runner's parts reach it through RunStage::Current()
// instead of the whole manager.
#include "engine/core/Object.h"
#include "game/cards/CardDB.h"

namespace cr {

class SplineComputer;
class Transform;

class RunStage {
 public:
  // The stage being played, or nullptr (none yet, or its object is gone).
  static RunStage* Current() { return current_ ? currentStage_ : nullptr; }

  virtual int StageNumber() const = 0;
  // How far the trade tutorial went (the saved "IsTradeUI"); the stage's buttons follow it.
  virtual int TradeTutorialStep() const = 0;
  virtual void AddGems(int delta) = 0;
  // The runner shows the big look (every flame lit).
  virtual bool IsBig() const = 0;
  virtual SplineComputer* Track() const = 0;
  virtual CardDB& CarriedLine() const = 0;
  // The carried card reached its actual (epic) picture: shows it on this card holder.
  virtual void ShowActualImage(Transform& cardHolder) = 0;
  // Opens the result screen: the better one when the carried card reached the top ordinary level.
  virtual void ShowResultScreen(bool reachedTop) = 0;
  // The runner stopped at the finish: from now until the next stage starts the run cannot be left.
  virtual void RunFinished() {}

 protected:
  RunStage() = default;
  RunStage(const RunStage&) = default;
  RunStage& operator=(const RunStage&) = default;
  ~RunStage() = default;
  // `self` is the scene object that carries this stage: Current() ends with it.
  void BecomeCurrent(const Object& self) {
    current_ = Ref<const Object>(&self);
    currentStage_ = this;
  }

 private:
  static inline Ref<const Object> current_;
  static inline RunStage* currentStage_ = nullptr;
};

}  // namespace cr
