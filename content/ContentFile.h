#pragma once
// Reading one of the game's data files (content/data/), for the loaders of the catalogue and the
// maps, which parse and check what it gives.
#include <string>

namespace cr {

// Reads a whole data file (a plain file of at most 16 MB, never a FIFO or a device: ReadDataFile);
// false with `error` when it cannot be read.
bool ReadContentFile(const std::string& path, std::string& text, std::string& error);

}  // namespace cr
