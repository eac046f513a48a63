// The consent step on a small scene: the consent component with its two buttons, the error popup
// and a target component whose declared operation is the selected function, on the simulated
// consent service (answers on the main thread after its latency).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Debug.h"
#include "engine/scene/Application.h"
#include "engine/scene/Engine.h"
#include "engine/scene/Scene.h"
#include "game/ads/GDPR.h"
#include "game/ads/PublicOperations.h"
#include "services/PlatformServices.h"
#include "services/Services.h"
#include "services/consent/SimulatedConsent.h"

namespace cr {

// Stands in for the component whose function the consent step calls by name. Run() and RunWith()
// add to the same counter while Hidden() has its own, so a test can tell which kind of call got
// through.
class SelectTarget : public MonoBehaviour {
  CR_COMPONENT(SelectTarget)
  int runs = 0;
  int hiddenRuns = 0;
  void Run() { ++runs; }
  void Hidden() { ++hiddenRuns; }  // public, but not declared: not to be found by name
  void RunWith(int times) { runs += times; }
};

namespace test {
namespace {

constexpr double kFrame = 1.0 / 60.0;

// A test sets the region, network, display and method first and calls Launch() afterwards, because
// the scene builder reads them while the scene loads. After that, Tick() and RunFor() are what
// make time pass for the consent service and the scene.
struct GDPRTest : ::testing::Test {
  // Shared with PlatformServices, so the test can move the service's clock and answer its dialog
  // while the component uses the same object.
  std::shared_ptr<SimulatedConsent> consent;
  // Set by Launch() and owned by the scene. It must be looked up again after another scene load,
  // since the component goes with its scene.
  GDPR* gdpr = nullptr;
  SelectTarget* target = nullptr;
  // Settings of the component, applied when the scene is built.
  bool display = true;
  std::string method = "Run";

  // The simulated service is given the address of the save, so it is made after Services::Reset().
  // The table of declared operations is shared between tests, so it is emptied before the one
  // operation is declared.
  void SetUp() override {
    Engine::Reset();
    Services::Reset();
    PlatformServices::Reset();
    Debug::SetEcho(false);
    Debug::Clear();
    PublicOperations::Clear();
    PublicOperations::Declare("Run", &SelectTarget::Run);
    consent = std::make_shared<SimulatedConsent>(&Services::save());
    // 0.1 s is six frames of 1/60 s. The tests wait 0.2 s, twelve frames, after a choice, which
    // leaves room for the answer to arrive and be handled.
    consent->SetLatency(0.1);
    PlatformServices::SetConsent(consent);
    // Start-up gathers consent only when there is a network, so every test begins with one; the
    // offline test changes this before Launch().
    Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  }
  void TearDown() override {
    Engine::Reset();
    PlatformServices::Reset();
    Services::Reset();
    PublicOperations::Clear();
  }

  // Builds the widgets by hand and wires them into the component's fields, then finds the
  // component and its target by object name. "Other" is an empty scene that a test can switch to.
  void Launch() {
    // The builder keeps a pointer to the fixture and runs on each load of "Boot", so a second load
    // reads display and method again.
    SceneManager::SetBuildList({{"Other", [] {}}, {"Boot", [this] {
                                   GameObject& go = GameObject::Create("GDPR");
                                   GDPR& g = go.AddComponent<GDPR>();
                                   g.DisplayConsent = display;
                                   g.UpdateConsentButton = GameObject::Create("UpdateConsentButton").AddComponent<Button>();
                                   g.ResetConsentButton = GameObject::Create("ResetConsentButton").AddComponent<Button>();
                                   GameObject& popup = GameObject::Create("ErrorPopup");
                                   g.ErrorPopup = popup;
                                   g.ErrorText = GameObject::Create("ErrorText", popup).AddComponent<Text>();
                                   g.targetScript = GameObject::Create("Target").AddComponent<SelectTarget>();
                                   g.selectedMethodName = method;
                                 }}});
    SceneManager::LoadScene("Boot");
    // The search covers inactive objects too, so it does not depend on what the component switches
    // on or off while starting.
    gdpr = Engine::Get().FindIncludingInactive("GDPR")->GetComponent<GDPR>();
    target = Engine::Get().FindIncludingInactive("Target")->GetComponent<SelectTarget>();
  }
  // Both clocks move by the same step, the service's first, so its latency can be counted in
  // frames of the scene.
  void Tick() {
    consent->Advance(kFrame);
    Engine::Get().Frame(kFrame);
  }
  void RunFor(double seconds) {
    // The small margin absorbs rounding in the repeated addition: RunFor(0.2) is twelve ticks, not
    // a thirteenth when the sum lands just below 0.2.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) Tick();
  }
  bool PopupShown() const { return gdpr->ErrorPopup->activeSelf(); }
  std::string PopupText() const { return gdpr->ErrorText->text; }
  // Counts the entries of exactly this level that contain the text, in the whole log since SetUp()
  // cleared it. The match is case-sensitive, and an error line is not found with the default
  // level.
  static int Count(const std::string& text, LogLevel level = LogLevel::Info) {
    int n = 0;
    for (const LogEntry& e : Debug::Since(0))
      if (e.level == level && e.text.find(text) != std::string::npos) ++n;
    return n;
  }
};

TEST_F(GDPRTest, WithDisplayConsentOffNothingIsAskedAndTheButtonsDoNothing) {
  display = false;
  Launch();
  RunFor(1);
  gdpr->UpdateConsentButton->Press();
  gdpr->ResetConsentButton->Press();
  RunFor(1);
  EXPECT_EQ(consent->updates(), 0);
  // The popup is created active, so seeing it still active shows that the component did not touch
  // it at all.
  EXPECT_TRUE(PopupShown()) << "the popup is not even hidden";
  EXPECT_EQ(target->runs, 0);
  EXPECT_EQ(Count("consent"), 0);
}

TEST_F(GDPRTest, WithoutANetworkAtStartNothingIsGatheredButTheButtonsWork) {
  // In this region a form would be required, so the missing dialog below proves that no gathering
  // took place.
  consent->SetRegion(ConsentRegion::Eea);
  Application::SetInternetReachability(NetworkReachability::NotReachable);
  Launch();
  RunFor(1);
  Application::SetInternetReachability(NetworkReachability::ReachableViaLocalAreaNetwork);
  RunFor(1);
  EXPECT_EQ(consent->updates(), 0) << "not gathered later in the same scene either";
  EXPECT_FALSE(consent->dialog());
  EXPECT_EQ(target->runs, 0);
  EXPECT_FALSE(PopupShown());
  gdpr->UpdateConsentButton->Press();
  RunFor(0.5);
  EXPECT_TRUE(PopupShown()) << "the options form answered (not required before any update)";
  EXPECT_EQ(PopupText(), "Privacy options form is not required.");
}

TEST_F(GDPRTest, WhenNoFormIsNeededTheStatusIsLoggedAndTheSelectedFunctionRunsOnce) {
  consent->SetRegion(ConsentRegion::Other);
  Launch();
  RunFor(1);
  EXPECT_EQ(Count("Google Mobile Ads gathering consent."), 1);
  // This does not match the line counted above, where "gathering" is in lower case, so the two
  // counts are independent.
  EXPECT_EQ(Count("Gathering consent."), 1);
  EXPECT_EQ(Count("Consent Status: NotRequired"), 1);
  EXPECT_FALSE(consent->dialog());
  EXPECT_EQ(target->runs, 1);
  EXPECT_FALSE(gdpr->UpdateConsentButton->interactable) << "no privacy options here";
  EXPECT_TRUE(gdpr->CanRequestAds());
}

// One second covers both the update and the loading of the form. The status line and the selected
// function come only after Choose(), while the options button is already set by the update.
TEST_F(GDPRTest, WhereAFormIsRequiredTheSelectedFunctionWaitsForTheAnswer) {
  consent->SetRegion(ConsentRegion::Eea);
  Launch();
  RunFor(1);
  ASSERT_TRUE(consent->dialog());
  EXPECT_EQ(target->runs, 0);
  EXPECT_EQ(Count("Consent Status: "), 0);
  EXPECT_TRUE(gdpr->UpdateConsentButton->interactable) << "set after the update";
  consent->Choose("Consent");
  RunFor(0.2);
  EXPECT_EQ(Count("Consent Status: Obtained"), 1);
  EXPECT_EQ(target->runs, 1);
  EXPECT_FALSE(PopupShown());

  // The privacy options form opens from its button; it never runs the selected function.
  gdpr->UpdateConsentButton->Press();
  RunFor(0.2);
  ASSERT_TRUE(consent->dialog());
  EXPECT_EQ(consent->dialog()->name, "PrivacyOptionsForm");
  consent->Choose("DoNotConsent");
  RunFor(0.2);
  EXPECT_EQ(target->runs, 1);
}

// One failing start-up. The setting is the "key=message" text given to
// SimulatedConsent::Configure().
struct ConsentErrorCase {
  const char* name;
  const char* setting;
  const char* popup;   // the popup's text; empty: the popup stays hidden
  const char* logged;  // the start-up step's error line
};

struct GDPRErrorTest : GDPRTest, ::testing::WithParamInterface<ConsentErrorCase> {};

TEST_P(GDPRErrorTest, AStartUpErrorIsLoggedShownInThePopupAndRunsNothing) {
  const ConsentErrorCase& c = GetParam();
  // The form is only reached where one is required, so the form-error case needs this region.
  consent->SetRegion(ConsentRegion::Eea);
  std::string error;
  ASSERT_TRUE(consent->Configure(c.setting, error)) << error;
  Launch();
  RunFor(1);
  // The first character tells whether a popup text is expected, as an empty C string starts with
  // its terminator.
  EXPECT_EQ(PopupShown(), *c.popup != '\0');
  if (*c.popup) {
    EXPECT_EQ(PopupText(), c.popup);
  }
  EXPECT_EQ(Count(c.logged, LogLevel::Error), 1);
  EXPECT_EQ(Count("Consent Status: "), 0);
  EXPECT_FALSE(consent->dialog());
  EXPECT_EQ(target->runs, 0) << "ads may not be requested: nothing runs";
}

INSTANTIATE_TEST_SUITE_P(
    Errors, GDPRErrorTest,
    ::testing::Values(ConsentErrorCase{"UpdateError", "update-error=The consent service is unreachable.",
                                       "The consent service is unreachable.",
                                       "Failed to gather consent: The consent service is unreachable."},
                      ConsentErrorCase{"FormError", "form-error=The form could not load.", "The form could not load.",
                                       "Failed to gather consent: The form could not load."},
                      // An empty message shows no popup; the line still has its prefix.
                      ConsentErrorCase{"EmptyMessage", "update-error=", "", "Failed to gather consent: "}),
    [](const ::testing::TestParamInfo<ConsentErrorCase>& p) { return std::string(p.param.name); });

// The options error is configured before the launch but leaves start-up alone: consent is gathered
// as usual, and only the later request for the options form fails.
TEST_F(GDPRTest, ThePrivacyOptionsFormsErrorIsShownAndNotLogged) {
  consent->SetRegion(ConsentRegion::Eea);
  std::string error;
  ASSERT_TRUE(consent->Configure("options-error=Options are unavailable.", error));
  Launch();
  RunFor(1);
  consent->Choose("Consent");
  RunFor(0.2);
  gdpr->ShowConsentAgain();
  RunFor(0.2);
  EXPECT_TRUE(PopupShown());
  EXPECT_EQ(PopupText(), "Options are unavailable.");
  EXPECT_EQ(Count("Options are unavailable.", LogLevel::Error), 0);
}

// Reset forgets the consent: the privacy options button is no longer usable, and consent is asked
// for again only when the scene starts again.
TEST_F(GDPRTest, TheResetButtonMakesTheOptionsButtonUnusableUntilTheNextSceneStart) {
  consent->SetRegion(ConsentRegion::Eea);
  Launch();
  RunFor(1);
  consent->Choose("Consent");
  RunFor(0.2);
  ASSERT_TRUE(gdpr->UpdateConsentButton->interactable);
  // No tick follows the press before the checks, so the button and the status must change within
  // the press itself.
  gdpr->ResetConsentButton->Press();
  EXPECT_FALSE(gdpr->UpdateConsentButton->interactable);
  EXPECT_EQ(consent->consentStatus(), ConsentStatus::Unknown);
  RunFor(2);
  EXPECT_EQ(consent->updates(), 1);
  EXPECT_FALSE(consent->dialog());

  // The old component goes with its scene, so the pointer is fetched again after a frame; target
  // is not refreshed and must not be used from here on.
  SceneManager::LoadScene("Boot");
  Tick();
  gdpr = Engine::Get().FindIncludingInactive("GDPR")->GetComponent<GDPR>();
  RunFor(1);
  EXPECT_EQ(consent->updates(), 2);
  ASSERT_TRUE(consent->dialog());
  EXPECT_EQ(consent->dialog()->name, "ConsentForm");
}

// The loading scene hands over while the form is up: the player's answer still logs the status and
// runs the selected function (of a target kept across loads); the widgets are gone with the scene.
TEST_F(GDPRTest, AnAnswerAfterTheSceneHasGoneStillRunsTheSelectedFunction) {
  consent->SetRegion(ConsentRegion::Eea);
  Launch();
  // Keeps the target alive past the scene change, so that target->runs can still be read at the
  // end.
  DontDestroyOnLoad(target->gameObject());
  RunFor(1);
  ASSERT_TRUE(consent->dialog());
  SceneManager::LoadScene("Other");
  Tick();
  // From here gdpr points to a destroyed component; the test looks only at the log and at the
  // target.
  EXPECT_EQ(Engine::Get().FindIncludingInactive("GDPR"), nullptr);
  consent->Choose("Consent");
  RunFor(0.2);
  EXPECT_EQ(Count("Consent Status: Obtained"), 1);
  EXPECT_EQ(target->runs, 1);
}

struct GDPRNameTest : GDPRTest, ::testing::WithParamInterface<const char*> {};

// A private or undeclared operation, one with arguments, any other member: not found, nothing runs.
TEST_P(GDPRNameTest, ANameOutsideTheTargetsDeclaredOperationsRunsNothing) {
  method = GetParam();
  Launch();
  RunFor(1);
  // The logged status shows that start-up got as far as running the selected function, so the zero
  // counts below come from the name and not from an earlier stop.
  EXPECT_EQ(Count("Consent Status: NotRequired"), 1);
  EXPECT_EQ(target->runs, 0);
  EXPECT_EQ(target->hiddenRuns, 0);
}

// The last two differ from "Run" only by a trailing space and by case, so the lookup has to match
// the name exactly.
INSTANTIATE_TEST_SUITE_P(Names, GDPRNameTest, ::testing::Values("Hidden", "RunWith", "Awake", "", "Run ", "run"));

// The name matches and the target even has a Run() of its own, but the declaration belongs to
// GDPR, so the type must match as well as the name.
TEST_F(GDPRTest, AnOperationDeclaredForAnotherTypeIsNotFoundOnTheTarget) {
  PublicOperations::Clear();
  PublicOperations::Declare("Run", &GDPR::ShowConsentAgain);
  Launch();
  RunFor(1);
  EXPECT_EQ(target->runs, 0);
  EXPECT_FALSE(consent->dialog());
}

}  // namespace
}  // namespace test
}  // namespace cr
