#pragma once
// Reading a whole data file that comes from outside the program (content, settings) without
// trusting what sits at its name: only a plain file is read (a FIFO would hang the start, a link to
// a device would never end), and only up to a cap, checked on the opened file itself.
#include <cstdint>
#include <string>

namespace cr {

constexpr std::uintmax_t kMaxDataFileBytes = 16u << 20;

// The file's bytes into `text`; false with `error` in words without the path: "is missing", "is not
// a file", "is larger than 16 MB", "cannot be read: ...".
bool ReadDataFile(const std::string& path, std::string& text, std::string& error,
                  std::uintmax_t maxBytes = kMaxDataFileBytes);

}  // namespace cr
