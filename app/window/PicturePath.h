#pragma once
// Where the window's F12 keeps its pictures: a "pictures" folder in the game's data folder, the one
// the save store and the logs are in (beside --save's file when one is named; the default data
// folder for a throw-away store), never the folder the game was started from.
#include <ctime>
#include <string>

namespace cr {

// The whole path of a new picture taken at `when` (cardrunner-YYYYMMDD-HHMMSS.png, with -2, -3, ...
// when that name is taken), the folder made if need be. Empty with `error` when it cannot be made.
std::string NewPicturePath(const std::string& savePath, std::time_t when, std::string& error);

}  // namespace cr
