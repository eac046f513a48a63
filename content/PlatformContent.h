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
//                 with "SoundButton", "VibrationButton", "UpdateConsentButton",
//                 "ResetConsentButton" and "Close"; a "GDPR" whose buttons those are, with its own
//                 "ErrorPopup"; the stage's "PauseButton" opening "PausePanel" ("Resume"), which
//                 Esc opens and closes too; "ServiceDialogHold". Every panel here holds the runner
//                 while it is up (RunnerHold), and so does a service dialog.
namespace cr {

class ADMob;
class GameObject;
class UIManager;

void BuildConnectionAlert();
// `ads` is the selected function's target; none leaves the function unset.
void BuildStartUpServices(ADMob* ads);
// `root` is the scene's canvas root; the stage's button canvas (`u.canvas`) gets the settings and
// pause buttons, which `u` keeps; `u.ReviewPanel` gets "LaunchReview" (its "NotNow" stays).
void BuildStagePlatform(UIManager& u, GameObject& root);

}  // namespace cr
