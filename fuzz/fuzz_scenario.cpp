// A scenario script of any bytes parses to commands or to errors naming their lines; never a crash.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/scenario/ScenarioParser.h"
#include "engine/core/Debug.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet = (cr::Debug::SetEcho(false), true);
  (void)quiet;
  const cr::ParsedScript script = cr::ScenarioParser::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
  for (const cr::ScriptError& e : script.errors) {
    if (e.line <= 0 || e.message.empty()) __builtin_trap();  // an error names its line and says what
    // ... in text a terminal shows as written: no raw control byte of the script in it
    for (const char c : e.message)
      if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) __builtin_trap();
  }
  return 0;
}
