/*
 * Redraws one album page from the card records in CardManager. Activation and both page turns end
 * in UpdateButtons, which reads the shared `index`, tests each slot's line for ownership and binds
 * a click handler to it. That handler calls one of the two ShowPage overloads, which activate the
 * viewer object and then hand it a record index. `index` has to be changed before the redraw,
 * since UpdateButtons takes the page from nowhere else.
 */
#include "game/collection/Collection.h"

#include <algorithm>
#include <string>

#include "engine/core/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/collection/ShowThree.h"
#include "game/collection/SlotParts.h"
#include "game/flow/GameManager.h"

namespace cr {
namespace {

bool AnyOrdinary(const std::vector<int>& amount) {
  // Bounded by the record's length as well, so a short or empty record counts as not owned.
  for (std::size_t l = 0; l <= static_cast<std::size_t>(kTopOrdinaryLevel) && l < amount.size(); ++l)
    if (amount[l] >= 1) return true;
  return false;
}

}  // namespace

void Collection::OnEnable() { UpdateButtons(); }

int Collection::LastPage() const {
  const CardManager* cards = GameManager::Cards();
  if (!cards) return 0;
  // The last page that holds a line: no page of nothing but empty positions.
  const int lines = static_cast<int>(cards->cardDBs.size() + cards->opponentCardDBs.size());
  // Subtracting 1 first keeps a full page from adding an empty one: 12 lines give 11 / 6 = 1, 13
  // lines give 2.
  return lines > 0 ? (lines - 1) / kSlots : 0;
}

void Collection::UpdateButtons() {
  CardManager* cards = GameManager::Cards();
  if (!cards) return;
  const int own = static_cast<int>(cards->cardDBs.size());
  const int opp = static_cast<int>(cards->opponentCardDBs.size());
  // The three lists are read in parallel, so the shortest one limits the slots.
  const int slots = static_cast<int>(std::min({buttons.size(), frames.size(), Images.size()}));
  Ref<Collection> self(this);
  for (int s = 0; s < std::min(kSlots, slots); ++s) {
    const auto ss = static_cast<std::size_t>(s);
    GameObject* button = buttons[ss].get();
    GameObject* frameObj = frames[ss].get();
    GameObject* image = Images[ss].get();
    const int n = kSlots * index + s;

    std::shared_ptr<Texture2D> picture;
    std::function<void()> open;
    if (n < own && AnyOrdinary(cards->cardDBs[static_cast<std::size_t>(n)].currentCardAmount)) {
      picture = cards->SearchSprite(n);
      open = [self, n] {
        if (self) self->ShowPage(n);
      };
    } else if (n >= own && n < own + opp &&
               AnyOrdinary(cards->opponentCardDBs[static_cast<std::size_t>(n - own)].currentCardAmount)) {
      picture = cards->SearchSprite(n, own);
      open = [self, n, own] {
        if (self) self->ShowPage(n, own);
      };
    }

    // A position past the last line is no card at all: hidden, not shown locked.
    slot::Show(frameObj, n < own + opp);
    // `open` is filled only for an owned line, so it doubles as the flag; read it before the
    // std::move below empties it.
    const bool owned = static_cast<bool>(open);
    slot::Enable<Button>(button, owned);
    slot::Enable<Image>(button, owned);
    slot::SetClick(button, std::move(open));
    slot::Show(slot::Child(frameObj, kLockedChild), !owned);
    slot::Show(slot::Child(frameObj, kOwnedChild), owned);
    slot::Enable<Image>(image, owned);
    if (owned)
      if (Image* im = image ? image->GetComponent<Image>() : nullptr) im->sprite = Sprite::Create(picture);
  }
}

void Collection::NextPage() {
  const int last = LastPage();
  index = index + 1 > last ? 0 : index + 1;
  UpdateButtons();
  Debug::Log(std::to_string(index));
}

void Collection::PrePage() {
  index = index == 0 ? LastPage() : index - 1;
  UpdateButtons();
  Debug::Log(std::to_string(index));
}

void Collection::ShowPage(int line) {
  slot::Show(ShowThree, true);
  // The qualified name is needed because the member ShowThree hides the component type here.
  if (auto* viewer = ShowThree ? ShowThree->GetComponent<::cr::ShowThree>() : nullptr) viewer->UpdateImgs(line);
}

void Collection::ShowPage(int line, int dbCount) {
  slot::Show(ShowThree, true);
  if (auto* viewer = ShowThree ? ShowThree->GetComponent<::cr::ShowThree>() : nullptr)
    viewer->UpdateOpponentImgs(line - dbCount);
}

}  // namespace cr
