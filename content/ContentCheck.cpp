/*
 * Reads a data file whole into memory within a size limit, and passes on the first load error
 * found in the catalogue or the maps.
 */
#include "content/ContentCheck.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/Catalogue.h"
#include "content/MapData.h"

namespace cr {

bool ReadContentFile(const std::string& path, std::string& text, std::string& error) {
  constexpr std::uintmax_t kMaxBytes = 16u << 20;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = std::filesystem::exists(path, ec) ? "is not a file" : "is missing";
    return false;
  }
  // If the size cannot be read, file_size returns the largest possible value, so such a file is
  // refused here as well.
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

bool CheckContent(std::string& error) {
  // The catalogue is asked first, so its error hides one in the maps.
  if (!Catalogue::LoadError().empty()) {
    error = Catalogue::LoadError();
    return false;
  }
  if (!MapData::LoadError().empty()) {
    error = MapData::LoadError();
    return false;
  }
  return true;
}

}  // namespace cr
