#pragma once
// Picture files of screenshots. The format follows the file's extension: .png, .jpg / .jpeg or
// .bmp (any case); other names are refused before anything is drawn. A picture is encoded in
// memory and written through FILE.part beside the target, renamed into place once every byte is
// on disk, so a full disk leaves the old file (or none) instead of a truncated one. A target that
// is not a regular file (/dev/stdout, /dev/full) is written directly, with every error checked.
#include <string>

struct SDL_Surface;

namespace cr {

// False with `error` for an empty name or an extension that is not a picture format we write.
bool CheckImageName(const std::string& file, std::string& error);
bool SaveImage(SDL_Surface* surface, const std::string& file, std::string& error);

}  // namespace cr
