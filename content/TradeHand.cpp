/*
 * Spaces the active cards of a row and fits their names to the strip left visible. LateUpdate
 * counts the active children, derives the spacing, lays the grid out again if that changed, and
 * then sizes the labels from the same spacing. Label texts come from the catalogue through the
 * button's name.
 */
#include "content/TradeHand.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "content/Catalogue.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace cr {

namespace {

// Bold capitals run a little over two thirds of their size wide.
constexpr float kCapitalWidth = 0.7f;

// Accepts the prefix followed by digits to the very end: "Card12" gives 12, while "Card" and
// "Card1x" fail.
bool LineIndex(const std::string& name, const std::string& prefix, std::size_t& out) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return false;
  const char* end = name.data() + name.size();
  auto [p, ec] = std::from_chars(name.data() + prefix.size(), end, out);
  return ec == std::errc() && p == end;
}

}  // namespace

std::string TradeHand::NameOf(const std::string& buttonName) {
  const Catalogue& c = Catalogue::Get();
  std::size_t i = 0;
  const CatalogueLine* line = nullptr;
  if (LineIndex(buttonName, "Card", i) && i < c.playerLines.size()) line = &c.playerLines[i];
  if (LineIndex(buttonName, "Special", i) && i < c.specialLines.size()) line = &c.specialLines[i];
  if (!line) return {};
  std::string out;
  for (char ch : line->name) out += ch == ' ' ? '\n' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  return out;
}

// longest starts at 1, so an empty name does not divide by zero. A longest word of 8 letters in a
// width of 100 gives 100 / 5.6, cut to 17; the clamp can still leave a long word wider than the
// strip.
int TradeHand::NameFontFor(const std::string& name, float width) {
  std::size_t longest = 1, run = 0;
  for (char ch : name) {
    run = ch == '\n' ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  const int fits = static_cast<int>(width / (kCapitalWidth * static_cast<float>(longest)));
  return std::clamp(fits, kNameFontMin, kNameFontMax);
}

void TradeHand::LateUpdate() {
  auto* grid = GetComponent<GridLayoutGroup>();
  if (!grid) return;
  int n = 0;
  for (Transform* child : transform().children())
    if (child->gameObject().activeSelf()) ++n;
  float spacing = gap;
  if (n > 1) {
    const float width = LocalSizeOf(gameObject()).x - grid->padding.left - grid->padding.right;
    // Negative once the cards overflow: five cards 100 wide in 420 give (420 - 500) / 4 = -20, an
    // overlap of 20. One card has no gaps to divide by.
    spacing = std::min(gap, (width - static_cast<float>(n) * grid->cellSize.x) / static_cast<float>(n - 1));
  }
  // Skips the layout while the spacing is unchanged.
  if (grid->spacing.x != spacing) {
    grid->spacing.x = spacing;
    grid->Layout();
  }
  // The names, in what the next card leaves of each (the last card shows whole).
  const float inView = grid->cellSize.x + std::min(spacing, 0.0f) - 5;
  for (Transform* child : transform().children()) {
    if (!child->gameObject().activeSelf() || child->childCount() <= kNameChild.index) continue;
    Transform& plate = ChildAt(*child, kNameChild);
    Text* label = plate.childCount() > 0 ? plate.GetChild(0).gameObject().GetComponent<Text>() : nullptr;
    if (!label) continue;
    // Filled only while empty, so a text already set stays; the font size is still refreshed,
    // since the strip can change.
    if (label->text.empty()) label->text = NameOf(child->gameObject().name);
    label->fontSize = NameFontFor(label->text, inView);
  }
}

}  // namespace cr
