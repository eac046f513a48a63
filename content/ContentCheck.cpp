#include "content/ContentCheck.h"

#include "content/Catalogue.h"
#include "content/MapData.h"

namespace cr {

bool CheckContent(std::string& error) {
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
