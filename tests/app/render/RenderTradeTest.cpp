// The trading duel as the window draws it: the arms' and buttons' flags move what they animate, and
// the real "TradeScene" shows its table, the cards thrown onto it and the pressed answer button.
#include <gtest/gtest.h>

#include "RenderFixture.h"
#include "app/render/AnimatorPose.h"
#include "content/TradeScene.h"
#include "engine/core/Random.h"
#include "engine/render/Animator.h"
#include "engine/scene/Scene.h"
#include "engine/ui/RectTransform.h"
#include "game/SaveKeys.h"
#include "game/trade/TradeManager.h"
#include "services/Services.h"

namespace cr::test {
namespace {

Vector3 Moved(const Matrix4& m, Vector3 p) { return Vector3(m * Vector4(p, 1)); }

TEST_F(RenderTest, ArmAndButtonFlagsMoveThemWhileSetAndNotAfterTheReset) {
  GameObject& arm = GameObject::Create("PlayerArm");
  arm.transform().SetPosition({2, 3, 4});
  Animator& a = arm.AddComponent<Animator>();
  for (const char* f : {"isDeny", "isNego", "isDeal", "Push"}) a.AddBool(f);
  const Vector3 hand{2, 3, 10};

  Time::time = 5;
  EXPECT_EQ(AnimatorPose::WorldOffset(a, arm.transform(), 5), Matrix4(1.0f));
  a.SetBool("isDeal", true);
  const Vector3 reached = Moved(AnimatorPose::WorldOffset(a, arm.transform(), 5 + AnimatorPose::kReachSeconds), hand);
  EXPECT_NEAR(reached.z, hand.z + AnimatorPose::kReach, 1e-4f) << "along the arm's own forward";
  const Vector3 halfway =
      Moved(AnimatorPose::WorldOffset(a, arm.transform(), 5 + AnimatorPose::kReachSeconds / 2), hand);
  EXPECT_GT(halfway.z, hand.z);
  EXPECT_LT(halfway.z, reached.z);
  a.Rebind();
  EXPECT_EQ(AnimatorPose::WorldOffset(a, arm.transform(), 6), Matrix4(1.0f));

  a.SetBool("isDeny", true);
  EXPECT_GT(Moved(AnimatorPose::WorldOffset(a, arm.transform(), 5.5), hand).y, hand.y + 2) << "pulled up";
  a.Rebind();
  a.SetBool("Push", true);
  EXPECT_NEAR(Moved(AnimatorPose::WorldOffset(a, arm.transform(), 5.5), hand).y, hand.y - AnimatorPose::kPushDepth,
              1e-4f);
}

TEST_F(RenderTest, TheDuelShowsTheTableTheCardOnItAndThePressedButton) {
  Services::Reset();
  SceneManager::SetBuildList({{"TradeScene", [] { BuildTradeScene(); }}});
  Save(Services::save(), kStageNum, 1);
  SceneManager::LoadScene("TradeScene");
  camera = Camera::main();
  ASSERT_NE(camera, nullptr);
  Random::Script({0, 0, 0.5, 0.5});  // the opening card thrown straight at the rival's point
  for (int i = 0; i < 60 * 4; ++i) Engine::Get().Frame(1.0 / 60);
  TradeManager& tm = *TradeManager::Instance();
  ASSERT_EQ(tm.EnemyCards.size(), 1u);
  target->Render();

  // The felt between the halves is green; the card lies on the rival's half, in its own colours.
  const Color felt = At({0, -25, -1.5f});
  EXPECT_GT(felt.g, felt.r + 0.1f);
  EXPECT_GT(felt.g, felt.b);
  const Color card = At(tm.EnemyCards[0]->transform().position());
  EXPECT_GT(ColorDistance(card, felt), 0.3f);

  // The player's Deal button looks pressed while its animator holds "Push".
  GameObject& deal = *Engine::Get().FindIncludingInactive("PlayerButtons/Deal");
  const Rect r = ScreenRectOf(deal);
  const Vector2 edge{r.x + 6, r.y + r.height / 2};
  const Color up = target->Pixel(edge);
  deal.GetComponent<Animator>()->SetBool("Push", true);
  target->Render();
  const Color down = target->Pixel(edge);
  EXPECT_LT(down.g, up.g - 0.05f);
  Services::Reset();
}

}  // namespace
}  // namespace cr::test
