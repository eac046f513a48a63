#pragma once
// The game's data files (catalogue, maps, settings) are read and checked once, before the first
// launch: a front-end asks CheckContent() and refuses to start on a broken file, saying which file,
// which key and what was expected, instead of playing on with an empty catalogue or missing maps.
#include <string>

namespace cr {

// False with `error` ("PATH: KEYPATH: expected ..., found ...") for the first broken data file.
bool CheckContent(std::string& error);

}  // namespace cr
