#include "content/ContentFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cr {

bool ReadContentFile(const std::string& path, std::string& text, std::string& error) {
  constexpr std::uintmax_t kMaxBytes = 16u << 20;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = std::filesystem::exists(path, ec) ? "is not a file" : "is missing";
    return false;
  }
  if (std::filesystem::file_size(path, ec) > kMaxBytes) {
    error = "is larger than 16 MB";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

}  // namespace cr
