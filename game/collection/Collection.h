#pragma once
// The simpler album: six card lines a page, no rewards. A line counts as owned when any of its
// levels 0 to 2 has a copy; an owned line shows the picture of its highest owned level and opens
// the line viewer (ShowThree) when pressed; any other line is locked and does nothing. A position
// past the last line is hidden (its frame object), and the last page is the last one that holds a
// line. Album line n: player line n below own, then the special lines.
// The page is kept between activations; pages wrap both ways. Nothing is saved.
//
// Slot s uses buttons[s] (its Button and Image), frames[s] (hidden past the last line; child
// kLockedChild shown when locked, child kOwnedChild when owned) and Images[s] (the picture's Image).
#include <memory>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Component.h"

namespace cr {

class Collection : public MonoBehaviour {
  CR_COMPONENT(Collection)
  Collection() = default;
  Collection(const Collection&) = default;

  static constexpr int kSlots = 6;
  static constexpr int kLockedChild = 1;
  static constexpr int kOwnedChild = 3;

  std::vector<Ref<GameObject>> buttons;
  std::vector<Ref<GameObject>> frames;
  std::vector<Ref<GameObject>> Images;
  std::shared_ptr<Sprite> locked;  // not read
  int index = 0;
  Ref<GameObject> ShowThree;

  void OnEnable() override;
  void Start() override {}

  void UpdateButtons();
  void NextPage();
  void PrePage();
  void ShowPage(int index);
  void ShowPage(int index, int dbCount);

  static void DeclareFields(Fields<Collection>& f) {
    CR_FIELD(f, buttons);
    CR_FIELD(f, frames);
    CR_FIELD(f, Images);
    CR_FIELD(f, locked);
    CR_FIELD(f, index);
    CR_FIELD(f, ShowThree);
  }

 private:
  int LastPage() const;
};

}  // namespace cr
