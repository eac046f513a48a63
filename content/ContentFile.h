#pragma once
// Reading one of the game's data files (content/data/), for the loaders of the catalogue and the
// maps, which parse and check what it gives.
#include <string>

namespace cr {

// Reads a whole data file (at most 16 MB); false with `error` when it cannot be read.
bool ReadContentFile(const std::string& path, std::string& text, std::string& error);

}  // namespace cr
