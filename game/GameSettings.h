#pragma once
// The game's own values of the settings file (content/data/settings.json), as the shipped file has
// them: its ad units on both phone platforms, the keyword of its rewarded-interstitial requests and
// the store whose page the review falls back on. A missing file or key falls back on these: the
// launcher hands them to Settings::SetDefaults before the game first reads its settings.
#include "services/settings/Settings.h"

namespace cr {

Settings GameSettingsDefaults();

}  // namespace cr
