#include "content/PlatformContent.h"

#include "content/PausesGame.h"
#include "content/RunnerHold.h"
#include "content/ServiceDialogHold.h"
#include "content/StagePause.h"
#include "content/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/ads/ADMob.h"
#include "game/ads/GDPR.h"
#include "game/flow/PlayerSettings.h"
#include "game/flow/UIManager.h"
#include "game/platform/FacebookManager.h"
#include "game/platform/FirebaseManager.h"
#include "game/platform/InternetConnectionChecker.h"
#include "game/platform/StoreReview.h"

namespace cr {
namespace {

using ui::kButtonBlue;
using ui::kButtonGreen;
using ui::kButtonGrey;
using ui::kButtonRed;

const Color kBox{0.16f, 0.17f, 0.24f, 1};  // opaque: the stage never reads through the text

// Sorting orders of the canvases of their own: above the scene, below the ad-failed panel (100).
constexpr int kErrorPopupOrder = 80;
constexpr int kConnectionAlertOrder = 90;
constexpr float kAlertHeight = 100;  // the banner's strip

// A canvas of its own over the whole screen, so it draws above the scene's.
GameObject& OwnCanvas(const std::string& name, int order) {
  GameObject& go = ui::CanvasRoot(name, order);
  // A canvas root is made without a size of its own here; stretching it gives the anchors of its
  // children the full area to work from.
  go.AddComponent<RectTransform>().Stretch();
  return go;
}

// The consent popup: the service's error text and an OK that puts it away. Hidden by GDPR at start.
GameObject& BuildErrorPopup(GDPR& gdpr) {
  GameObject& canvas = OwnCanvas("ErrorPopupCanvas", kErrorPopupOrder);
  GameObject& popup = ui::FullPanel("ErrorPopup", canvas, Color{0, 0, 0, 0.5f});
  popup.AddComponent<RunnerHold>();  // over a stage the run waits for the player's OK
  GameObject& box = ui::Panel("Box", popup, {0.5f, 0.5f}, {0, 0}, {600, 360}, Color{0.24f, 0.25f, 0.34f, 1});
  // A warm strip along the top tells the message from the panel it may cover.
  ui::Panel("Accent", box, {0.5f, 1}, {0, -5}, {600, 10}, Color{0.98f, 0.62f, 0.2f, 1});
  ui::Label("Title", box, "Privacy consent", {0.5f, 1}, {0, -55}, {560, 60}, 38).bold = true;
  gdpr.ErrorText = ui::Label("ErrorText", box, "", {0.5f, 0.5f}, {0, 10}, {540, 150}, 30, TextAnchor::MiddleCenter,
                             Color{0.9f, 0.9f, 0.95f, 1});
  Ref<GameObject> self(popup);
  ui::MakeButton("OK", box, "OK", {0.5f, 0}, {0, 60}, {200, 84}, kButtonBlue, [self] {
    if (self) self->SetActive(false);
  });
  gdpr.ErrorPopup = popup;
  return popup;
}

}  // namespace

void BuildConnectionAlert() {
  GameObject& checker = GameObject::Create("InternetConnectionChecker");
  InternetConnectionChecker& c = checker.AddComponent<InternetConnectionChecker>();
  GameObject& alert = OwnCanvas("connectionAlert", kConnectionAlertOrder);
  // The bottom strip is the banner's, which every screen keeps clear and which is hidden while the
  // device is offline: there the notice covers no button and no title on any screen.
  GameObject& box =
      ui::Panel("Box", alert, {0.5f, 0}, {0, kAlertHeight / 2}, {720, kAlertHeight}, Color{0.72f, 0.16f, 0.2f, 1});
  box.GetComponent<Image>()->raycastTarget = false;  // a notice: the game under it stays usable
  ui::Caption("Title", box, "No internet connection", {0.5f, 0.5f}, {0, 22}, {700, 44}, 34, {1, 1, 1, 1}, true);
  ui::Caption("Message", box, "The game goes on when you are back online.", {0.5f, 0.5f}, {0, -24}, {700, 40}, 26,
              Color{1, 0.9f, 0.9f, 1});
  alert.SetActive(false);
  c.connectionAlert = alert;
}

void BuildStartUpServices(ADMob* ads) {
  GDPR& gdpr = GameObject::Create("GDPR").AddComponent<GDPR>();
  if (ads) {
    gdpr.targetScript = Ref<Component>(ads);
    gdpr.selectedMethodName = "InitializeAds";
    ads->WaitForConsent = true;  // no ad before the privacy answer allows ads
  }
  BuildErrorPopup(gdpr);
  GameObject::Create("FirebaseManager").AddComponent<FirebaseManager>();
  GameObject::Create("FacebookManager").AddComponent<FacebookManager>();
}

void BuildStagePlatform(UIManager& u, GameObject& root) {
  GameObject& stageCanvas = *u.canvas;
  GameObject& reviewPanel = *u.ReviewPanel;
  StoreReview& review = GameObject::Create("StoreReview").AddComponent<StoreReview>();
  Ref<StoreReview> reviewRef(review);
  Ref<GameObject> panelRef(reviewPanel);
  ui::MakeButton("LaunchReview", reviewPanel, "RATE IT", {0.5f, 0.5f}, {0, -60}, {260, 90}, kButtonGreen,
                 [reviewRef, panelRef] {
                   if (reviewRef) reviewRef->LaunchReview();
                   if (panelRef) panelRef->SetActive(false);
                   ServiceDialogHold::AwaitDialog();  // the run waits on until the review dialog is up
                 });

  GameObject& settings = ui::FullPanel("SettingsPanel", root, Color{0, 0, 0, 0.6f});
  settings.AddComponent<PausesGame>();
  settings.AddComponent<RunnerHold>();
  GameObject& box = ui::Panel("Box", settings, {0.5f, 0.5f}, {0, 0}, {600, 760}, kBox);
  ui::Label("Title", box, "Settings", {0.5f, 1}, {0, -60}, {560, 70}, 48).bold = true;

  // The player's switches: each press flips and saves one, and its caption says how it stands.
  auto toggle = [&box](const std::string& name, float y, const std::string& what, bool (*get)(), void (*set)(bool)) {
    GameObject& button = ui::MakeButton(name, box, "", {0.5f, 1}, {0, y}, {440, 90}, kButtonBlue);
    Ref<Text> caption(button.GetComponentInChildren<Text>(true));
    Ref<Image> face(button.GetComponent<Image>());
    auto show = [caption, face, what, get] {
      const bool on = get();
      if (caption) caption->text = what + (on ? ": ON" : ": OFF");
      if (face) face->color = on ? kButtonGreen : kButtonGrey;
    };
    show();
    button.GetComponent<Button>()->onClick.AddListener([show, get, set] {
      set(!get());
      show();
    });
  };
  toggle("SoundButton", -160, "SOUND", &PlayerSettings::SoundOn, &PlayerSettings::SetSoundOn);
  toggle("VibrationButton", -265, "VIBRATION", &PlayerSettings::VibrationOn, &PlayerSettings::SetVibrationOn);

  ui::Label("Privacy", box, "Privacy and ads", {0.5f, 1}, {0, -355}, {560, 50}, 30, TextAnchor::MiddleCenter,
            Color{0.8f, 0.82f, 0.9f, 1});
  GDPR& gdpr = GameObject::Create("GDPR").AddComponent<GDPR>();
  if (ADMob* ads = ADMob::Instance()) {
    gdpr.targetScript = Ref<Component>(ads);
    gdpr.selectedMethodName = "InitializeAds";
  }
  gdpr.UpdateConsentButton =
      ui::MakeButton("UpdateConsentButton", box, "PRIVACY OPTIONS", {0.5f, 1}, {0, -435}, {440, 90}, kButtonBlue)
          .GetComponent<Button>();
  gdpr.ResetConsentButton =
      ui::MakeButton("ResetConsentButton", box, "RESET CONSENT", {0.5f, 1}, {0, -540}, {440, 90}, kButtonRed)
          .GetComponent<Button>();
  Ref<GameObject> settingsRef(settings);
  ui::MakeButton("Close", box, "CLOSE", {0.5f, 0}, {0, 70}, {240, 84}, kButtonGrey, [settingsRef] {
    if (settingsRef) settingsRef->SetActive(false);
  });
  settings.SetActive(false);
  u.SettingsButton =
      &ui::MakeButton("SettingsButton", stageCanvas, "\u2699", {0, 1}, {60, -60}, {90, 90}, kButtonGrey, [settingsRef] {
        if (settingsRef) settingsRef->SetActive(true);
      });

  // The pause: what Esc does in the window, as a button for phones. Game time stands still and the
  // runner is held until RESUME.
  GameObject& pause = ui::FullPanel("PausePanel", root, Color{0, 0, 0, 0.6f});
  pause.AddComponent<PausesGame>();
  pause.AddComponent<RunnerHold>();
  GameObject& pauseBox = ui::Panel("Box", pause, {0.5f, 0.5f}, {0, 0}, {520, 340}, kBox);
  ui::Label("Title", pauseBox, "Paused", {0.5f, 1}, {0, -80}, {480, 80}, 56).bold = true;
  Ref<GameObject> pauseRef(pause);
  ui::MakeButton("Resume", pauseBox, "RESUME", {0.5f, 0}, {0, 90}, {300, 100}, kButtonGreen, [pauseRef] {
    if (pauseRef) pauseRef->SetActive(false);
  });
  pause.SetActive(false);
  StagePause::panel = pauseRef;
  GameObject& pauseButton = ui::MakeButton("PauseButton", stageCanvas, "II", {1, 1}, {-60, -60}, {90, 90}, kButtonGrey,
                                           [] { StagePause::Toggle(); });
  u.PauseButton = &pauseButton;

  GameObject::Create("ServiceDialogHold").AddComponent<ServiceDialogHold>();
  BuildErrorPopup(gdpr);
}

}  // namespace cr
