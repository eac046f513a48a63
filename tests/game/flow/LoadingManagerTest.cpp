// The loading scene: fade, progress, the activation gate and the app-open ad after the next scene.
#include "content/LoadingScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/flow/LoadingManager.h"

#include <ostream>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/ads/AdsFixture.h"
#include "services/PlatformServices.h"
#include "services/consent/SimulatedConsent.h"

namespace cr::test {
namespace {

struct LoadingManagerTest : AdsFixture {
  LoadingManager* loading = nullptr;
  std::shared_ptr<SimulatedConsent> consent;

  void SetUp() override {
    AdsFixture::SetUp();
    consent = std::make_shared<SimulatedConsent>(nullptr);
    PlatformServices::SetConsent(consent);
    RegisterGameTypes();  // the consent step names InitializeAds, as the launcher declares it
  }
  void TearDown() override {
    PlatformServices::Reset();
    AdsFixture::TearDown();
  }
  // The privacy answer of an earlier run is on record (no consent needed here): ads start at once.
  void ConsentOnRecord() {
    consent->Update({}, nullptr);
    consent->Advance(60);
    ASSERT_TRUE(consent->CanRequestAds());
  }
  int AdRequests() const {
    int n = 0;
    for (AdFormat f : kAllFormats) n += net->loadRequests(f);
    return n;
  }

  void LaunchLoadingScene() {
    SceneManager::SetBuildList(
        {{"LoadingScene", [] { BuildLoadingScene(); }}, {"GameScene", [] { GameObject::Create("GameRoot"); }}});
    SceneManager::LoadScene(0);
    ads = ADMob::Instance();
    ASSERT_NE(ads, nullptr);
    GameObject* go = Engine::Get().FindIncludingInactive("LoadingManager");
    ASSERT_NE(go, nullptr);
    loading = go->GetComponent<LoadingManager>();
    ASSERT_NE(loading, nullptr);
  }
  std::string progressText() const { return loading->progressText->text; }
  std::string scene() const { return SceneManager::GetActiveScene().name; }
  // Runs until the background load holds at 0.9 (its activation gate still closed).
  void RunUntilHeld() {
    ASSERT_TRUE(RunUntil([this] { return loading->op && loading->op->progress >= 0.9f; }, 5));
  }
};

TEST_F(LoadingManagerTest, TheScreenFadesInAndShowsTheVersion) {
  LaunchLoadingScene();
  CanvasGroup& group = *loading->canvasGroup;
  EXPECT_EQ(group.alpha, 0);
  Time::timeScale = 0;  // real time drives the fade
  Tick();
  EXPECT_EQ(Engine::Get().Find("versionText")->GetComponent<Text>()->text, "Ver. " + Application::version());
  RunFor(0.2);
  EXPECT_GT(group.alpha, 0.4f);
  EXPECT_LT(group.alpha, 0.8f);
  EXPECT_EQ(loading->op, nullptr) << "the load starts once the fade is done";
  RunFor(0.2);
  EXPECT_EQ(group.alpha, 1);
  EXPECT_NE(loading->op, nullptr);
  EXPECT_FALSE(loading->op->allowSceneActivation);
}

TEST_F(LoadingManagerTest, AtNinetyPercentTheBarFillsTheLastTenthInOneRealSecond) {
  Configure("appopen", {"nofill"});  // so the full bar holds
  ConsentOnRecord();
  LaunchLoadingScene();
  Time::timeScale = 0.25f;
  RunUntilHeld();
  Tick(0.001);  // a frame so short that the held load shows as it stands
  EXPECT_EQ(progressText(), "90.0%");
  EXPECT_NEAR(loading->progressBar->value(), 0.9f, 1e-3);
  for (int frame = 1; frame < 60; ++frame) Tick();
  EXPECT_EQ(progressText(), "99.8%");
  Tick();
  EXPECT_EQ(progressText(), "100.0%");
  EXPECT_EQ(loading->progressBar->value(), 1);
}

struct TakeOverCase {
  const char* name;
  std::vector<std::string> appopen;
  double earliest, latest;  // real seconds after the load reached 0.9
  bool adShown;
};
void PrintTo(const TakeOverCase& c, std::ostream* os) { *os << c.name; }

class LoadingTakeOverTest : public LoadingManagerTest, public ::testing::WithParamInterface<TakeOverCase> {};

TEST_P(LoadingTakeOverTest, FullBarAndAReadyAdOrFiveSecondsTakeOver) {
  const TakeOverCase& c = GetParam();
  Configure("appopen", c.appopen);
  ConsentOnRecord();
  LaunchLoadingScene();
  Time::timeScale = 0.25f;
  RunUntilHeld();
  double waited = 0;
  while (scene() == "LoadingScene" && waited < 8) {
    Tick();
    waited += kFrame;
  }
  EXPECT_EQ(scene(), "GameScene");
  EXPECT_GE(waited, c.earliest - 0.02);
  EXPECT_LE(waited, c.latest);
  EXPECT_EQ(ADMob::Instance(), ads) << "the manager came along";
  EXPECT_EQ(Count("Showing app open ad."), c.adShown ? 1 : 0);
  EXPECT_EQ(Application::isPaused(), c.adShown);
  EXPECT_EQ(SceneManager::sceneLoaded().size(), 0u) << "the handler ran once and let go";
  // Its close is a resume, which only clears the flag; the next scene load shows nothing more.
  RunFor(8);
  SceneManager::LoadScene("GameScene");
  RunFor(1);
  EXPECT_EQ(Count("Showing app open ad."), c.adShown ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(
    AppOpenAd, LoadingTakeOverTest,
    ::testing::Values(TakeOverCase{"ReadyLongBeforeTheBarIsFull", {"fill", "latency=0.1"}, 1.0, 1.05, true},
                      TakeOverCase{"ReadyWhileTheBarStandsFull", {"fill", "latency=3"}, 2.5, 3.2, true},
                      TakeOverCase{"NeverReadySoFiveSecondsPass", {"nofill"}, 5.0, 5.05, false}),
    [](const ::testing::TestParamInfo<TakeOverCase>& p) { return p.param.name; });

// A first start: no ad of any format is asked for before the privacy answer allows ads, and the
// full bar does not wait for an app-open ad that cannot come yet. Where the form is required the
// ads start once the player has answered it; where none is required, once the service says so.
class FirstStartAdsTest : public LoadingManagerTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstStartAdsTest, AdsWaitForThePrivacyAnswerAndTheBarDoesNotWaitForThem) {
  const bool eea = GetParam();
  consent->SetRegion(eea ? ConsentRegion::Eea : ConsentRegion::Other);
  consent->SetLatency(0.5);
  LaunchLoadingScene();
  Tick();
  EXPECT_EQ(AdRequests(), 0) << "nothing before the answer";
  RunUntilHeld();
  double waited = 0;
  while (scene() == "LoadingScene" && waited < 8) {
    consent->Advance(kFrame);
    Tick();
    waited += kFrame;
  }
  EXPECT_EQ(scene(), "GameScene");
  if (eea) {
    EXPECT_LE(waited, 1.1) << "no wait for an ad the answer still holds back";
    ASSERT_TRUE(PlatformServices::dialog().has_value()) << "the form outlives the loading scene";
    RunFor(1);
    EXPECT_EQ(AdRequests(), 0) << "nothing while the form is up";
    EXPECT_FALSE(net->bannerVisible());
    ASSERT_TRUE(PlatformServices::Choose("Consent"));
  }
  for (int i = 0; i < 120; ++i) {
    consent->Advance(kFrame);
    Tick();
  }
  for (AdFormat f : {AdFormat::AppOpen, AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded})
    EXPECT_GE(net->loadRequests(f), 1) << AdFormatName(f) << " loads once ads are allowed";
}
INSTANTIATE_TEST_SUITE_P(Regions, FirstStartAdsTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& p) {
                           return p.param ? "ConsentRequired" : "NoConsentRequired";
                         });

}  // namespace
}  // namespace cr::test
