/*
 * Hands the content loaders' reads straight to ReadDataFile, passing its result and error back
 * unchanged.
 */
#include "content/ContentFile.h"

#include "engine/core/DataFile.h"

namespace cr {

bool ReadContentFile(const std::string& path, std::string& text, std::string& error) {
  return ReadDataFile(path, text, error);
}

}  // namespace cr
