/*
 * Starts the social service and logs the outcome, which OnInitialized reads back from the service
 * because its callback carries no result. An already initialised service is left alone.
 */
#include "game/platform/FacebookManager.h"

#include "engine/core/Debug.h"
#include "services/PlatformServices.h"
#include "services/social/SocialService.h"

namespace cr {

void FacebookManager::Start() {
  SocialService& social = PlatformServices::social();
  if (social.IsInitialized()) return;
  social.Init(&FacebookManager::OnInitialized);
}

void FacebookManager::OnInitialized() {
  if (PlatformServices::social().IsInitialized())
    Debug::Log("[Facebook] SDK initialized.");
  else
    Debug::LogWarning("[Facebook] SDK initialization failed.");
}

}  // namespace cr
