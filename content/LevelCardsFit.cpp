/*
 * Chooses between the drawn row of cards and a two-column group, and places the cards, button and
 * hint accordingly. Arrange is a pure calculation from the screen size and the drawn arrangement;
 * Fit applies its result to the rectangles. Because Fit never changes the drawn arrangement, the
 * layout can return to the row when the screen's size changes.
 */
#include "content/LevelCardsFit.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace cr {
namespace {

// Canvas units. The group's band: under the stage label, over the banner with a finger's room.
constexpr float kBandTop = 205, kBandBottom = 150;
// Under each card its level caption; between the rows, the columns, and the parts below them.
constexpr float kCaption = 50, kRowGap = 20, kColumnGap = 40, kButtonGap = 30, kButton = 100, kHintGap = 20, kHint = 40;
constexpr float kBelowCards = kButtonGap + kButton + kHintGap + kHint;
constexpr float kClearlyLarger = 1.2f;

}  // namespace

// With drawn cards of 200 x 300, a 720 x 1280 screen has a band of 925, less 310 of fixed parts:
// cards could be 307.5 tall and 205 wide, under the 240 needed, so the row stays. At 720 x 1600
// the width is capped at 300, so two columns are used with cards 450 tall.
LevelCardsFit::Arrangement LevelCardsFit::Arrange(Vector2 screen, const Arrangement& drawn) {
  const Vector2 card = drawn.cards[0].size;
  // Guards the divisions by the card's width and height below.
  if (card.x <= 0 || card.y <= 0) return drawn;
  const float top = screen.y / 2 - kBandTop, bottom = -screen.y / 2 + kBandBottom;
  const float fixed = 2 * kCaption + kRowGap + kBelowCards;
  const float tallest = (top - bottom - fixed) / 2;
  // Three column gaps: one between the two cards and one at each side of the screen.
  const float width = std::min(tallest * card.x / card.y, (screen.x - 3 * kColumnGap) / 2);
  if (width < kClearlyLarger * card.x) return drawn;

  const float height = width * card.y / card.x;
  const float group = 2 * height + fixed;
  const float y0 = top - (top - bottom - group) / 2;  // the group's top edge
  const float column = (width + kColumnGap) / 2;
  // Positions are centres with y pointing up, hence the half heights; the lower row also clears
  // the upper row's caption.
  const float upper = y0 - height / 2, lower = y0 - height - kCaption - kRowGap - height / 2;
  const float cardsEnd = y0 - 2 * height - 2 * kCaption - kRowGap;
  Arrangement a;
  a.cards = {Place{{-column, upper}, {width, height}}, Place{{column, upper}, {width, height}},
             Place{{0, lower}, {width, height}}};
  a.getButton = {0, cardsEnd - kButtonGap - kButton / 2};
  a.hint = {0, cardsEnd - kButtonGap - kButton - kHintGap - kHint / 2};
  a.twoColumns = true;
  return a;
}

void LevelCardsFit::Fit() {
  const Arrangement a = Arrange(LocalSizeOf(gameObject()), drawn);
  for (std::size_t i = 0; i < cards.size() && i < a.cards.size(); ++i) {
    // An unset card is skipped without shifting the places of the others.
    if (!cards[i]) continue;
    cards[i]->sizeDelta = a.cards[i].size;
    cards[i]->SetAnchoredPosition(a.cards[i].position);
  }
  if (getButton) getButton->SetAnchoredPosition(a.getButton);
  if (hint) hint->SetAnchoredPosition(a.hint);
}

}  // namespace cr
