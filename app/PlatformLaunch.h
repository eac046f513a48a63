#pragma once
// The platform services of one launch, as the launcher starts and stops them: a fresh consent,
// review, analytics and social simulation at every launch (consent and review keep their state in
// the save store, analytics its files beside it), and the device's reachability published to the
// engine, so that a frame only reads a value. Main thread only.
namespace cr {

void StartPlatformServices();
// Drops the services (nothing of them calls back into the old world afterwards) and stops the
// network watcher.
void StopPlatformServices();
// The device's reachability (Reachability::reachable) as the engine's Application reports it.
void PublishReachability();

}  // namespace cr
