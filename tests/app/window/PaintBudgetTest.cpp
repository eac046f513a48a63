#include "app/window/PaintBudget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"

namespace cr::test {
namespace {

// A picture of `rows` rows painted later; counts the rows painted.
std::shared_ptr<Texture2D> Later(const std::string& name, int rows, int& painted) {
  auto t = Texture2D::Create(name, 2, rows);
  auto row = std::make_shared<int>(0);
  Texture2D::PaintLater(t, [row, &painted](Texture2D& tex, int n) {
    for (; n > 0 && *row < tex.height; --n, ++*row) ++painted;
    return *row == tex.height;
  });
  return t;
}

TEST(PaintBudgetTest, ALightFramePaintsWhatWaitsAndAnOverfullOneStillPaintsAFewRows) {
  while (Texture2D::PaintPending(1 << 20) > 0) {
  }
  int painted = 0;
  std::vector<std::shared_ptr<Texture2D>> pictures;
  for (int i = 0; i < 3; ++i) pictures.push_back(Later("p" + std::to_string(i), 40, painted));

  // A frame already past its budget, with nothing guaranteed: one step of a few rows, no more.
  PaintBudget(2.5, 0).Paint(10);
  EXPECT_GT(painted, 0);
  EXPECT_LT(painted, 40);

  // A frame with room for all of it (three small pictures take far less than a second).
  PaintBudget(1000, 0.5).Paint(0);
  EXPECT_EQ(painted, 3 * 40);
  for (const auto& p : pictures) EXPECT_FALSE(p->pending()) << p->name;
  PaintBudget().Paint(0);  // nothing waits: nothing to do
  EXPECT_EQ(painted, 3 * 40);
}

}  // namespace
}  // namespace cr::test
