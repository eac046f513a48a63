#pragma once
// Reading a scenario script from disk before it is parsed. A script is a small text file: anything
// else named by --script (a folder, a device such as /dev/zero, a FIFO that would block the start,
// a file larger than kMaxBytes) is refused with the reason in words, never read whole.
#include <cstddef>
#include <string>

namespace cr {

class ScriptFile {
 public:
  static constexpr std::size_t kMaxBytes = 4u << 20;

  // The whole file into `text`; false with `error` ("it is a folder", "it is larger than 4 MB", ...).
  static bool Read(const std::string& path, std::string& text, std::string& error);
};

}  // namespace cr
