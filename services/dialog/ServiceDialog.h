#pragma once
// A dialog that an outside service shows over the game, as a phone's consent form or review prompt
// is drawn by the service and not by the game: what it says and the choices it offers. The window
// draws it and turns a press on a choice into the service's Choose(); scripts and the autopilot
// press the same choices ("ConsentForm/Consent"). While one is up, presses go to it and not to the
// game. Plain data, copied out of the service on the main thread.
#include <string>
#include <vector>

namespace cr {

struct ServiceDialog {
  struct Choice {
    std::string name;   // what a script taps after the dialog's name: "ConsentForm/Consent"
    std::string label;  // the caption drawn on it
    bool primary = false;
  };
  std::string name;  // "ConsentForm", "PrivacyOptionsForm", "ReviewDialog"
  std::string title;
  std::vector<std::string> lines;  // the body, one paragraph a line
  std::vector<Choice> choices;     // drawn in this order
  // A rating row: the choices "Star1" to "Star5" are drawn as five stars in a row, the first
  // `stars` of them lit; -1 for a dialog without one.
  int stars = -1;
};

}  // namespace cr
