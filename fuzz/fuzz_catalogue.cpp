// A catalogue file of any bytes is read or refused with a message; never a crash or a hang.
#include <cstddef>
#include <cstdint>
#include <string>

#include "content/Catalogue.h"
#include "engine/core/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (cr::Debug::SetEcho(false), true);
  (void)quiet;
  cr::Catalogue c;
  std::string error;
  if (cr::Catalogue::Parse(std::string(reinterpret_cast<const char*>(data), size), c, error)) {
    if (c.playerLines.empty() || c.specialLines.empty()) __builtin_trap();  // accepted means playable
    (void)c.CardDBs();
    (void)c.OpponentCardDBs();
  } else if (error.empty()) {
    __builtin_trap();  // refused without saying why
  }
  return 0;
}
