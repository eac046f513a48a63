#pragma once
// The card line viewer, and (a second copy of it) the epic gallery.
//
// Viewer: for one line, levels 0, 1 and 2 side by side in imgs[0..2]. An owned level shows its
// picture (child kOwnedChild shown, kCoverChild hidden) and opens the full-size view when pressed;
// a missing level shows its cover and does nothing. For a player line whose stage has been passed
// (index < StageNum), the get button offers to replay that stage while a level is missing: as the
// levels are drawn in order it ends up shown exactly when level 2 is missing. The replay is paid
// for with a rewarded advertisement, as the result screen's restart is (RequestReplay, then
// GotoStage once the ad has been watched). Line 0 is the exception: a replay is stored as a
// non-zero "TmpStageNum", so stage 0 cannot be replayed and line 0 never shows the button. A
// special line never shows the button or the stage label.
//
// Gallery (UpdateEpicTest): imgs[i] shows the epic card of special line i once one is owned
// (children: 0 the card, whose child 0 holds the picture; 1 the locked cover; 2 the owned look;
// 3, when the scene gives one, the reward button of a locked entry). A locked entry is won as the
// album's locked cards are: its reward button grants that epic card after a rewarded
// advertisement and saves both record lists in one transaction (RewardEpicCard).
//
// Every click handler attached remembers the picture or the line it was made for.
#include <memory>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/scene/Component.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"

namespace cr {

class ShowThree : public MonoBehaviour {
  CR_COMPONENT(ShowThree)
  ShowThree() = default;
  ShowThree(const ShowThree&) = default;

  // Children of a viewer entry.
  static constexpr int kCoverChild = 0;
  static constexpr int kOwnedChild = 1;
  // Children of a gallery entry.
  static constexpr int kEpicCardChild = 0;
  static constexpr int kEpicCoverChild = 1;
  static constexpr int kEpicOwnedChild = 2;
  static constexpr int kEpicRewardChild = 3;
  static constexpr int kLevels = 3;

  std::vector<Ref<Image>> imgs;
  Ref<GameObject> getButton;
  Ref<GameObject> ShowCurrentCard;
  Ref<GameObject> Text;  // carries the Text with the stage label
  Ref<RawImage> img;
  std::shared_ptr<Sprite> locked;  // not read

  void UpdateImgs(int index);
  void UpdateOpponentImgs(int index);
  void UpdateEpicTest();
  void ShowImage(const std::shared_ptr<Texture2D>& texture);
  // The get button: a rewarded advertisement, then GotoStage(index).
  void RequestReplay(int index);
  // Replays stage `index` (saves it as "TmpStageNum" and reloads "GameScene").
  void GotoStage(int index);
  // A locked gallery entry's reward button: RewardEpicCard(index) once the ad has been watched.
  void RewardEpicCardButton(int index);
  // One epic card of special line `index`, both lists saved together, the gallery redrawn.
  void RewardEpicCard(int index);

  static void DeclareFields(Fields<ShowThree>& f) {
    CR_FIELD(f, imgs);
    CR_FIELD(f, getButton);
    CR_FIELD(f, ShowCurrentCard);
    CR_FIELD(f, Text);
    CR_FIELD(f, img);
    CR_FIELD(f, locked);
  }

 private:
  void DrawMissing(Image& entry);
  void DrawOwned(Image& entry, const std::shared_ptr<Texture2D>& picture);
};

}  // namespace cr
