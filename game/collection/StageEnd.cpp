/*
 * Queues save callbacks on the GameManager's object from Begin until Land runs them or Drop
 * discards them; Current finds the component only in between.
 */
#include "game/collection/StageEnd.h"

#include <utility>

#include "game/flow/GameManager.h"

namespace cr {

void StageEnd::Begin() {
  GameManager* gm = GameManager::Instance();
  if (!gm) return;
  StageEnd* end = gm->GetComponent<StageEnd>();
  if (!end) end = &gm->gameObject().AddComponent<StageEnd>();
  end->open_ = true;
}

StageEnd* StageEnd::Current() {
  GameManager* gm = GameManager::Instance();
  StageEnd* end = gm ? gm->GetComponent<StageEnd>() : nullptr;
  return end && end->open_ ? end : nullptr;
}

void StageEnd::Defer(std::function<void(SaveStore&)> save) {
  if (save) deferred_.push_back(std::move(save));
}

void StageEnd::Land(SaveStore& store) {
  // The queue is emptied and closed before the callbacks run, so one that calls Defer cannot
  // disturb this loop.
  std::vector<std::function<void(SaveStore&)>> saves = std::move(deferred_);
  deferred_.clear();
  open_ = false;
  for (auto& save : saves) save(store);
}

void StageEnd::Drop() {
  deferred_.clear();
  open_ = false;
}

}  // namespace cr
