#include "content/ContentCheck.h"

#include "content/Catalogue.h"
#include "content/MapData.h"
#include "services/settings/Settings.h"

namespace cr {

bool CheckContent(std::string& error) {
  // The settings file is a data file like the others, refused as they are.
  Settings::Get();
  if (!Settings::LoadError().empty()) {
    error = Settings::LoadError();
    return false;
  }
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
