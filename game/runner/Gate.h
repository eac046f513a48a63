#pragma once
// A gate across the track, on a gate object of the map copy.
//
// Value gate: shows "+N" / "-N" on the TextMesh of its label (kLabelChild) and, when the runner's
// body (tag "Player") enters, adds or takes `textPoint` from GameManager::gemCount with the pick-up
// or penalty effect; GameManager's evolution step turns the balance into level changes on later
// fixed steps.
// Reward gate: cycles `actualImages` on its slideshow picture (the SpriteRenderer of its
// kSlideshowChild, or of its holder's kSlideshowChild at stage 0) every `changeImageTime` seconds
// and, when the runner enters, lifts the carried card to its last (epic) level and freezes the
// evolution step for the run. From stage 1 on that happens only once a rewarded advertisement has
// been watched to the end.
// A gate stays in place: a body entering again counts again.
#include <memory>
#include <vector>

#include "engine/core/Reflect.h"
#include "engine/core/Routine.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/ChildSlot.h"
#include "engine/scene/Component.h"

namespace cr {

class Collider;
class SpriteRenderer;

class Gate : public MonoBehaviour {
  CR_COMPONENT(Gate)
  Gate() = default;
  Gate(const Gate&) = default;

  // Children the gate reads. A reward gate that moves hangs from a holder whose child 0 is the
  // gate (kHeldGateChild) and whose child 1 may be the slideshow the gate shows at stage 0.
  static constexpr ChildSlot kLabelChild{0, "Label"};          // value and reward gates
  static constexpr ChildSlot kSlideshowChild{1, "Slideshow"};  // reward gate, or its holder
  static constexpr ChildSlot kHeldGateChild{0, "GateReward"};  // of a holder

  bool isPositive = false;
  bool isReward = false;
  std::vector<std::shared_ptr<Sprite>> actualImages;
  float changeImageTime = 0;
  int index = 0;  // next slideshow position
  int textPoint = 0;
  Ref<TextMesh> text;  // taken from the label when the scene starts (value gates)
  float timer = 0;     // seconds since the last slideshow change
  bool isBigValue = false;

  void Start() override;
  void Update() override;
  void OnTriggerEnter(Collider& other) override;

  // Epic level for the carried card, shown on the card holder of `body` (the runner's body).
  void ActualImage(GameObject& body);
  Routine GoodEffect(Ref<GameObject> body);
  Routine BadEffect(Ref<GameObject> body);

  static void DeclareFields(Fields<Gate>& f) {
    CR_FIELD(f, isPositive);
    CR_FIELD(f, isReward);
    CR_FIELD(f, actualImages);
    CR_FIELD(f, changeImageTime);
    CR_FIELD(f, index);
    CR_FIELD(f, textPoint);
    CR_FIELD(f, text);
    CR_FIELD(f, timer);
    CR_FIELD(f, isBigValue);
  }

 private:
  // The SpriteRenderer the slideshow draws on, or nullptr.
  SpriteRenderer* SlideshowPicture() const;
};

}  // namespace cr
