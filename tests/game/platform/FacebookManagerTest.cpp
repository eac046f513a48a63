/*
 * Runs the manager against the simulated social service and checks that a scene start asks for
 * initialisation only while the SDK is not yet initialised.
 */
#include "game/platform/FacebookManager.h"

#include "PlatformFixture.h"
#include "engine/scene/GameObject.h"

namespace cr::test {
namespace {

struct FacebookManagerTest : PlatformFixture {
  void Launch() {
    LoadScene("Boot", [] { GameObject::Create("FacebookManager").AddComponent<FacebookManager>(); });
  }
};

TEST_F(FacebookManagerTest, InitialisesAtSceneStartAndLogsHowItWent) {
  Launch();
  RunFor(1);
  EXPECT_EQ(social->inits(), 1);
  EXPECT_EQ(Count("[Facebook] SDK initialized."), 1);

  // Initialised already: the next scene start asks nothing.
  Launch();
  RunFor(1);
  EXPECT_EQ(social->inits(), 1);
}

TEST_F(FacebookManagerTest, AFailedInitialisationIsAWarningAndIsAskedAgainAtTheNextStart) {
  social->SetSucceeds(false);
  Launch();
  RunFor(1);
  EXPECT_EQ(Count("[Facebook] SDK initialization failed.", LogLevel::Warning), 1);
  EXPECT_EQ(Count("[Facebook] SDK initialized."), 0);
  // The failed try leaves the SDK uninitialised, so this start asks again and inits() reaches 2;
  // after a success it stays at 1.
  Launch();
  RunFor(1);
  EXPECT_EQ(social->inits(), 2);
}

}  // namespace
}  // namespace cr::test
