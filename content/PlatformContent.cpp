/*
 * Assembles the platform objects as plain scene objects and wires them together; the services do
 * their own work once they exist. Each builder makes a component, builds the interface it drives
 * and hands that over through public fields, such as ErrorText, ErrorPopup or connectionAlert.
 * BuildStartUpServices and BuildStagePlatform each make their own GDPR with its own popup, so
 * neither depends on the other having run. Button handlers hold a Ref to their target and test it
 * at the press, since the target may be gone by then.
 */
#include "content/PlatformContent.h"

#include "content/PausesGame.h"
#include "content/UiKit.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/ads/ADMob.h"
#include "game/ads/GDPR.h"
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

const Color kBox{0.16f, 0.17f, 0.24f, 0.97f};

// Sorting orders of the canvases of their own: above the scene, below the ad-failed panel (100).
constexpr int kErrorPopupOrder = 80;
// Higher than the popup's 80, so the offline notice stays readable when both are up.
constexpr int kConnectionAlertOrder = 90;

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
  GameObject& box = ui::Panel("Box", popup, {0.5f, 0.5f}, {0, 0}, {600, 360}, Color{0.24f, 0.25f, 0.34f, 1});
  // A warm strip along the top tells the message from the panel it may cover.
  ui::Panel("Accent", box, {0.5f, 1}, {0, -5}, {600, 10}, Color{0.98f, 0.62f, 0.2f, 1});
  ui::Label("Title", box, "Privacy consent", {0.5f, 1}, {0, -55}, {560, 60}, 38).bold = true;
  gdpr.ErrorText = ui::Label("ErrorText", box, "", {0.5f, 0.5f}, {0, 10}, {540, 150}, 30, TextAnchor::MiddleCenter,
                             Color{0.9f, 0.9f, 0.95f, 1});
  // The handler needs the popup after this function has returned, so it captures a Ref and not the
  // local reference.
  Ref<GameObject> self(popup);
  ui::MakeButton("OK", box, "OK", {0.5f, 0}, {0, 60}, {200, 80}, kButtonBlue, [self] {
    if (self) self->SetActive(false);
  });
  // GDPR gets the dimmed panel, not its canvas. Hiding the popup therefore leaves the canvas
  // active but empty, and showing it again takes one SetActive on the same object that OK switches
  // off.
  gdpr.ErrorPopup = popup;
  return popup;
}

}  // namespace

void BuildConnectionAlert() {
  // The checker has an object apart from the alert: the alert starts switched off, and a component
  // on it would be switched off too and could not bring it back.
  GameObject& checker = GameObject::Create("InternetConnectionChecker");
  InternetConnectionChecker& c = checker.AddComponent<InternetConnectionChecker>();
  GameObject& alert = OwnCanvas("connectionAlert", kConnectionAlertOrder);
  GameObject& box = ui::Panel("Box", alert, {0.5f, 1}, {0, -230}, {640, 170}, Color{0.72f, 0.16f, 0.2f, 0.95f});
  box.GetComponent<Image>()->raycastTarget = false;  // a notice: the game under it stays usable
  ui::Label("Title", box, "No internet connection", {0.5f, 0.5f}, {0, 30}, {600, 60}, 40).bold = true;
  ui::Label("Message", box, "The game goes on when you are back online.", {0.5f, 0.5f}, {0, -32}, {600, 50}, 28,
            TextAnchor::MiddleCenter, Color{1, 0.9f, 0.9f, 1});
  // Here the whole canvas is switched off, and the same object is handed to the checker below.
  // Reactivating only the box would show nothing.
  alert.SetActive(false);
  c.connectionAlert = alert;
}

void BuildStartUpServices(ADMob* ads) {
  GDPR& gdpr = GameObject::Create("GDPR").AddComponent<GDPR>();
  // The target and the function name are set together or not at all, so GDPR does not end up with
  // a name and no object to call it on.
  if (ads) {
    gdpr.targetScript = Ref<Component>(ads);
    gdpr.selectedMethodName = "InitializeAds";
  }
  BuildErrorPopup(gdpr);
  GameObject::Create("FirebaseManager").AddComponent<FirebaseManager>();
  GameObject::Create("FacebookManager").AddComponent<FacebookManager>();
}

void BuildStagePlatform(GameObject& root, GameObject& stageCanvas, GameObject& reviewPanel) {
  // StoreReview lives on its own object, not on the review panel, so it is still active after the
  // button's handler has hidden that panel.
  StoreReview& review = GameObject::Create("StoreReview").AddComponent<StoreReview>();
  Ref<StoreReview> reviewRef(review);
  Ref<GameObject> panelRef(reviewPanel);
  ui::MakeButton("LaunchReview", reviewPanel, "RATE IT", {0.5f, 0.5f}, {0, -60}, {260, 90}, kButtonGreen,
                 [reviewRef, panelRef] {
                   if (reviewRef) reviewRef->LaunchReview();
                   if (panelRef) panelRef->SetActive(false);
                 });

  GameObject& settings = ui::FullPanel("SettingsPanel", root, Color{0, 0, 0, 0.6f});
  settings.AddComponent<PausesGame>();
  GameObject& box = ui::Panel("Box", settings, {0.5f, 0.5f}, {0, 0}, {600, 560}, kBox);
  ui::Label("Title", box, "Settings", {0.5f, 1}, {0, -60}, {560, 70}, 48).bold = true;
  ui::Label("Privacy", box, "Privacy and ads", {0.5f, 1}, {0, -140}, {560, 50}, 30, TextAnchor::MiddleCenter,
            Color{0.8f, 0.82f, 0.9f, 1});

  GDPR& gdpr = GameObject::Create("GDPR").AddComponent<GDPR>();
  // The ads object is looked up and not passed in, because this scene does not make it. Without an
  // instance the target and name stay unset, as with a null `ads` in BuildStartUpServices.
  if (ADMob* ads = ADMob::Instance()) {
    gdpr.targetScript = Ref<Component>(ads);
    gdpr.selectedMethodName = "InitializeAds";
  }
  gdpr.UpdateConsentButton =
      ui::MakeButton("UpdateConsentButton", box, "PRIVACY OPTIONS", {0.5f, 0.5f}, {0, 40}, {440, 90}, kButtonBlue)
          .GetComponent<Button>();
  gdpr.ResetConsentButton =
      ui::MakeButton("ResetConsentButton", box, "RESET CONSENT", {0.5f, 0.5f}, {0, -70}, {440, 90}, kButtonRed)
          .GetComponent<Button>();
  // Close and the settings button share this Ref. The opening button sits on the stage canvas, as
  // a child of the hidden panel could not be pressed.
  Ref<GameObject> settingsRef(settings);
  ui::MakeButton("Close", box, "CLOSE", {0.5f, 0}, {0, 70}, {240, 80}, kButtonGrey, [settingsRef] {
    if (settingsRef) settingsRef->SetActive(false);
  });
  settings.SetActive(false);
  ui::MakeButton("SettingsButton", stageCanvas, "\u2699", {0, 1}, {60, -60}, {90, 90}, kButtonGrey, [settingsRef] {
    if (settingsRef) settingsRef->SetActive(true);
  });
  BuildErrorPopup(gdpr);
}

}  // namespace cr
