// A settings file of any bytes gives settings (the defaults where it is wrong); never a crash.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Debug.h"
#include "services/settings/Settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (cr::Debug::SetEcho(false), true);
  (void)quiet;
  std::string error;
  const cr::Settings s = cr::Settings::FromJsonText(std::string(reinterpret_cast<const char*>(data), size), error);
  (void)s;
  return 0;
}
