// The collection screens as "GameScene" builds them: every object a script or the autopilot
// presses is there under its name, the parts the components read by index are where they read
// them, and the runner waits while a screen is up and gets its flags back after.
#include "content/CollectionScreens.h"

#include <gtest/gtest.h>

#include <string>

#include "content/GameScene.h"
#include "content/RunnerHold.h"
#include "content/TradeScene.h"
#include "engine/core/Debug.h"
#include "engine/input/Input.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "game/SaveKeys.h"
#include "game/cards/CardManager.h"
#include "game/collection/CardPackButtonPanel.h"
#include "game/collection/CardPackPanel.h"
#include "game/collection/Collection.h"
#include "game/collection/CollectionTest.h"
#include "game/collection/GachaScript.h"
#include "game/collection/Nothanks.h"
#include "game/collection/ShowThree.h"
#include "game/flow/UIManager.h"
#include "game/runner/Player.h"
#include "services/Services.h"

namespace cr {
namespace {

// Each test gets a freshly built GameScene. The stage is saved before the scene loads, so the
// scene is built with stage 3 already in the store, and one frame runs before a test looks up its
// objects.
struct CollectionScreensTest : ::testing::Test {
  void SetUp() override {
    Engine::Reset();
    Services::Reset();
    Input::Reset();
    Debug::SetEcho(false);
    // ErrorLogged scans the log, so it is emptied before the scene is built; an error found later
    // then comes from this scene.
    Debug::Clear();
    SceneManager::SetBuildList({{"GameScene", [] { BuildGameScene(); }}, {"TradeScene", [] { BuildTradeScene(); }}});
    Save(Services::save(), kStageNum, 3);  // a stage that shows the album and epic buttons
    SceneManager::LoadScene("GameScene");
    Engine::Get().Frame(1.0 / 60);
  }
  void TearDown() override {
    Engine::Reset();
    Services::Reset();
  }
  // The screens start inactive, so a lookup limited to active objects would miss them and all
  // their parts.
  static GameObject* Find(const std::string& path) { return Engine::Get().FindIncludingInactive(path); }
  static bool Has(const std::string& path) { return Find(path) != nullptr; }
  // Calls the button directly and sends no pointer event, so it does not show whether something
  // covers the button. A failed ASSERT leaves this helper only, and the calling test goes on.
  static void Press(const std::string& path) {
    GameObject* go = Find(path);
    ASSERT_NE(go, nullptr) << path;
    ASSERT_NE(go->GetComponent<Button>(), nullptr) << path;
    go->GetComponent<Button>()->Press();
  }
  static bool ErrorLogged() {
    for (const LogEntry& e : Debug::Since())
      if (e.level == LogLevel::Error) return true;
    return false;
  }
};

TEST_F(CollectionScreensTest, EveryObjectIsThereUnderItsNameWithItsComponent) {
  EXPECT_FALSE(ErrorLogged()) << "the builders check the layouts the components read";
  const UIManager& ui = *UIManager::Instance();

  const CollectionTest* album = Find("CollectionTest")->GetComponent<CollectionTest>();
  ASSERT_NE(album, nullptr);
  EXPECT_EQ(album->imageCnt, 12);
  // The album reads its rewards by index, so it is not enough that they exist: reward[i] must be
  // the very object under Slot<i>, for 0 to 11.
  for (int i = 0; i < 12; ++i) {
    const std::string slot = "CollectionTest/Slot" + std::to_string(i);
    EXPECT_TRUE(Has(slot + "/Reward")) << slot;
    EXPECT_EQ(Find(slot + "/Reward"), album->reward[static_cast<std::size_t>(i)].get());
  }
  for (const char* name : {"NextPage", "PrePage", "cntText", "pageText", "stageText1", "stageText2", "stageText3",
                           "Lines", "Close", "ShowCurrentCard/img", "ShowCurrentCard/Back"})
    EXPECT_TRUE(Has(std::string("CollectionTest/") + name)) << name;
  EXPECT_EQ(album->img.get(), Find("CollectionTest/ShowCurrentCard/img")->GetComponent<RawImage>());
  EXPECT_EQ(&album->ShowCurrentCard->transform().GetChild(1).gameObject(), Find("CollectionTest/ShowCurrentCard/img"))
      << "the picture the album puts back in the middle is the full view's child 1";

  const Collection* lines = Find("Collection")->GetComponent<Collection>();
  ASSERT_NE(lines, nullptr);
  for (int s = 0; s < Collection::kSlots; ++s) EXPECT_TRUE(Has("Collection/Slot" + std::to_string(s))) << s;
  for (const char* name : {"NextPage", "PrePage", "Close", "Cards"})
    EXPECT_TRUE(Has(std::string("Collection/") + name));
  // Both albums open one shared viewer, so the two fields must point to the same object.
  EXPECT_EQ(lines->ShowThree.get(), Find("ShowThree"));
  EXPECT_EQ(album->ShowThree.get(), Find("ShowThree"));

  const ShowThree* viewer = Find("ShowThree")->GetComponent<ShowThree>();
  ASSERT_NE(viewer, nullptr);
  EXPECT_EQ(viewer->getButton.get(), Find("GetBtn"));
  EXPECT_EQ(viewer->Text.get(), Find("ShowThree/Text"));
  EXPECT_EQ(viewer->imgs.size(), 3u);
  const ShowThree* gallery = Find("EpicGallery")->GetComponent<ShowThree>();
  ASSERT_NE(gallery, nullptr);
  // The gallery holds one image for each special texture of the card manager. Comparing the two
  // sizes keeps the test right when textures are added.
  EXPECT_EQ(gallery->imgs.size(), Find("CardManager")->GetComponent<CardManager>()->specialGirlTextures.size());
  // The four screens share these rules: a RunnerHold to stop the runner, a Close button, and being
  // closed when the scene starts.
  for (const char* screen : {"CollectionTest", "Collection", "ShowThree", "EpicGallery"}) {
    EXPECT_NE(Find(screen)->GetComponent<RunnerHold>(), nullptr) << screen;
    EXPECT_TRUE(Has(std::string(screen) + "/Close")) << screen;
    EXPECT_FALSE(Find(screen)->activeSelf()) << screen;
  }

  const GachaScript* gacha = ui.GachaCanvas->GetComponent<GachaScript>();
  ASSERT_NE(gacha, nullptr);
  EXPECT_EQ(gacha->openBtn.get(), Find("GachaCanvas/openBtn"));
  EXPECT_EQ(gacha->claimBtn.get(), Find("GachaCanvas/claimBtn"));
  EXPECT_EQ(gacha->CamPos.get(), Find("CamPos"));
  EXPECT_EQ(gacha->CardPackSpawnPos.get(), Find("CardPackSpawnPos"));
  // The gacha screen and UIManager each hold their own reference to the reward panel, and they
  // must agree on the object.
  EXPECT_EQ(gacha->RewardPanel.get(), ui.RewardPanel.get());
  // An ASSERT, because the next line reads through this reference.
  ASSERT_TRUE(gacha->CardPack);
  EXPECT_EQ(gacha->CardPack->name, "CardPack");
  EXPECT_EQ(ui.RewardPanel->GetComponent<Nothanks>()->NothanksBtn.get(), Find("RewardPanel/NothanksBtn"));
  EXPECT_TRUE(Has("RewardPanel/GetReward"));
  const CardPackPanel* panel = Find("CardPackPanel")->GetComponent<CardPackPanel>();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->NextBtn.get(), Find("CardPackPanel/NextBtn"));
  EXPECT_EQ(panel->ProgressImage.get(), Find("CardPackPanel/ProgressImage"));
  EXPECT_EQ(panel->percentagetxt.get(), Find("CardPackPanel/percentagetxt")->GetComponent<Text>());
  EXPECT_EQ(panel->GatchaCanvas.get(), ui.GachaCanvas.get());
  EXPECT_EQ(ui.CardPackButtonPannel->GetComponent<CardPackButtonPanel>()->GatchaCanvas.get(), ui.GachaCanvas.get());
}

// Follows the count of holds as screens open over each other. The runner stays stuck while one or
// more screens are up, and its flags go back to their earlier values when the last one closes.
TEST_F(CollectionScreensTest, TheStageButtonsOpenTheScreensAndCloseReturnsToTheStageAsItWas) {
  Player& runner = *Player::Instance();
  runner.InputStop = true;  // as the finish leaves it: a hold must give it back as it found it
  Press("CollectionButton");
  EXPECT_TRUE(Find("CollectionTest")->activeInHierarchy());
  EXPECT_TRUE(runner.IsStuck);
  Press("CollectionTest/Lines");
  EXPECT_FALSE(Find("CollectionTest")->activeSelf());
  EXPECT_TRUE(Find("Collection")->activeInHierarchy());
  // Activated directly in place of pressing a line. The hold count is 2, for Collection and
  // ShowThree, because the first album gave up its hold when Lines closed it.
  Find("ShowThree")->SetActive(true);  // a line pressed: the viewer over the line album
  EXPECT_EQ(RunnerHold::holds(), 2);
  // Takes the count from 2 to 1, so the runner must not be let go yet.
  Press("ShowThree/Back");
  EXPECT_TRUE(runner.IsStuck) << "the line album is still up";
  Press("Collection/Close");
  EXPECT_EQ(RunnerHold::holds(), 0);
  EXPECT_FALSE(runner.IsStuck);
  // IsStuck was false before the first screen and InputStop was true. A hold that simply cleared
  // both flags would fail here.
  EXPECT_TRUE(runner.InputStop);

  Press("EpicCollectionButton");
  EXPECT_TRUE(Find("EpicGallery")->activeInHierarchy());
  // The full view is left open on purpose: closing the gallery has to close it too, or it would
  // still be up when the gallery opens again.
  Find("EpicGallery/ShowCurrentCard")->SetActive(true);
  Press("EpicGallery/Close");
  EXPECT_FALSE(Find("EpicGallery")->activeSelf());
  EXPECT_FALSE(Find("EpicGallery/ShowCurrentCard")->activeSelf()) << "closed with its screen";
  EXPECT_FALSE(runner.IsStuck);
}

}  // namespace
}  // namespace cr
