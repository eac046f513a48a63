#pragma once
// The platform parts of the scenes: what every scene holds, what the loading scene starts, and the
// stage's settings and review buttons.
//   every scene   "InternetConnectionChecker" and its alert "connectionAlert" (a canvas of its own
//                 above the scene's, shown while the device is offline; it takes no presses)
//   loading scene "GDPR" (consent; its selected function is InitializeAds of ADMob) with its error
//                 popup "ErrorPopup" / "ErrorText" / "OK"; "FirebaseManager" (kept across loads);
//                 "FacebookManager"
//   "GameScene"   "StoreReview"; the review panel's "LaunchReview" button; the stage's
//                 "SettingsButton" opening "SettingsPanel" (game time stands still while it is up)
//                 with "UpdateConsentButton", "ResetConsentButton" and "Close"; a "GDPR" whose
//                 buttons those are, with its own "ErrorPopup"
namespace cr {

class ADMob;
class GameObject;

void BuildConnectionAlert();
// `ads` is the selected function's target; none leaves the function unset.
void BuildStartUpServices(ADMob* ads);
// `root` is the scene's canvas root; `stageCanvas` the stage's button canvas; `reviewPanel` the
// review panel (its "NotNow" button stays).
void BuildStagePlatform(GameObject& root, GameObject& stageCanvas, GameObject& reviewPanel);

}  // namespace cr
