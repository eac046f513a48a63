#pragma once
// Whether the device can reach a network, as the platform reports it to the game.
//
// The answer comes from the machine: it is reachable while one of its interfaces is up, running,
// not the loopback and has an address. A watcher thread reads the interfaces every `interval` and
// keeps the last reading in an atomic, so a frame only reads a value and never waits for the
// system (in a build without threads the main thread reads it when the last reading is older than
// the interval). An override (`--offline`, the scenario command `network on|off`) stands in for the
// machine while it is set.
//
// Process-wide. reachable() may be called from any thread; StartWatcher, StopWatcher, SetOverride
// and Reset are main-thread calls.
#include <functional>
#include <optional>

namespace cr {

class Reachability {
 public:
  // One look at the machine's interfaces now.
  static bool MachineOnline();
  // The rule MachineOnline applies to one interface: `flags` as the system reports them (IFF_*),
  // `hasAddress` whether it has an IPv4 or IPv6 address.
  static bool Usable(unsigned flags, bool hasAddress);

  // Reads `probe` once now, then again every `intervalSeconds` on a thread of its own until
  // StopWatcher. Starting a running watcher restarts it with the new probe and interval.
  static void StartWatcher(double intervalSeconds = 1.0, std::function<bool()> probe = &MachineOnline);
  static void StopWatcher();
  static bool watching();
  // The watcher's last reading; true when no watcher ever ran.
  static bool machineReading();

  static void SetOverride(std::optional<bool> reachable);
  static std::optional<bool> override();

  // The override when set, else the watcher's last reading.
  static bool reachable();

  // Stops the watcher and drops the override.
  static void Reset();
};

}  // namespace cr
