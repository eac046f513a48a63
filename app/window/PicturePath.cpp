/*
 * Turns a save path and a time into an unused file name: it settles the store's path, makes the
 * folder beside it, then tries numbered names.
 */
#include "app/window/PicturePath.h"

#include <filesystem>

#include <fmt/format.h>

#include "app/Launcher.h"
#include "services/save/SaveStore.h"

namespace cr {

std::string NewPicturePath(const std::string& savePath, std::time_t when, std::string& error) {
  namespace fs = std::filesystem;
  const std::string store =
      savePath.empty() || savePath == ":memory:" ? SaveStore::DefaultPath(Launcher::Identity().dataFolder) : savePath;
  std::error_code ec;
  fs::path folder = fs::absolute(fs::path(store), ec).parent_path() / "pictures";
  // create_directories returns false for a folder that is already there, so is_directory is asked
  // first.
  if (ec || (!fs::is_directory(folder, ec) && !fs::create_directories(folder, ec))) {
    error = fmt::format("the folder {} cannot be made ({})", folder.string(), ec ? ec.message() : "not a folder");
    return {};
  }
  std::tm tm{};
  localtime_r(&when, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  for (int n = 1;; ++n) {
    const fs::path file =
        folder / (n == 1 ? fmt::format("cardrunner-{}.png", stamp) : fmt::format("cardrunner-{}-{}.png", stamp, n));
    // symlink_status does not follow links, so a dangling link also counts as taken.
    if (!fs::exists(fs::symlink_status(file, ec))) return file.string();
  }
}

}  // namespace cr
