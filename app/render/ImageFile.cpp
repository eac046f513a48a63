/*
 * Encodes a surface as a picture and puts it on disk. SaveImage picks the encoder by the file's
 * extension and lets it write into a Memory buffer through an SDL stream, so no file is opened
 * until the encoding has worked. For a new or regular target, WriteAll sends the bytes to a
 * ".part" file that is then renamed over it, so a failed write leaves an older picture as it was.
 */
#include "app/render/ImageFile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>

namespace cr {
namespace {

enum class Format { None, Png, Jpeg, Bmp };

// Only the last extension counts, in any case: "a.PNG" is Png, "a.png.part" is None.
Format FormatOf(const std::string& file) {
  std::string ext = std::filesystem::path(file).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == ".png") return Format::Png;
  if (ext == ".jpg" || ext == ".jpeg") return Format::Jpeg;
  if (ext == ".bmp") return Format::Bmp;
  return Format::None;
}

// An SDL stream into a growing byte buffer (the encoders seek back to fill in sizes).
struct Memory {
  std::vector<unsigned char> bytes;
  std::size_t pos = 0;
};

// The stream only points at m, so m must outlive it. Returns null if SDL can't allocate; otherwise
// closing the stream frees it.
SDL_RWops* MemoryStream(Memory& m) {
  SDL_RWops* rw = SDL_AllocRW();
  if (!rw) return nullptr;
  rw->type = SDL_RWOPS_UNKNOWN;
  rw->hidden.unknown.data1 = &m;
  rw->size = [](SDL_RWops* c) -> Sint64 { return static_cast<Sint64>(static_cast<Memory*>(c->hidden.unknown.data1)->bytes.size()); };
  rw->seek = [](SDL_RWops* c, Sint64 offset, int whence) -> Sint64 {
    auto* mem = static_cast<Memory*>(c->hidden.unknown.data1);
    const Sint64 base = whence == RW_SEEK_SET ? 0
                        : whence == RW_SEEK_CUR ? static_cast<Sint64>(mem->pos)
                                                : static_cast<Sint64>(mem->bytes.size());
    // A seek before the start fails and keeps the position; one past the end is allowed, and the
    // next write fills the gap with zeros.
    if (base + offset < 0) return -1;
    mem->pos = static_cast<std::size_t>(base + offset);
    return static_cast<Sint64>(mem->pos);
  };
  rw->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  rw->write = [](SDL_RWops* c, const void* p, size_t size, size_t num) -> size_t {
    auto* mem = static_cast<Memory*>(c->hidden.unknown.data1);
    const std::size_t n = size * num;
    // Grows only past the end: with 100 bytes held, writing 4 at position 2 replaces bytes 2 to 5
    // and the size stays 100.
    if (mem->pos + n > mem->bytes.size()) mem->bytes.resize(mem->pos + n);
    std::memcpy(mem->bytes.data() + mem->pos, p, n);
    mem->pos += n;
    return num;
  };
  rw->close = [](SDL_RWops* c) -> int {
    SDL_FreeRW(c);
    return 0;
  };
  return rw;
}

bool WriteAll(const std::string& path, const std::vector<unsigned char>& bytes, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "could not write " + path + ": " + std::strerror(errno);
    return false;
  }
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The call stands before "&& ok" so that flush and close run even after a failed write, and the
  // file is closed either way.
  ok = std::fflush(f) == 0 && ok;
  // Kept before fclose can change errno.
  const int err = errno;
  ok = std::fclose(f) == 0 && ok;
  if (!ok) error = "could not write " + path + ": " + std::strerror(err ? err : errno);
  return ok;
}

}  // namespace

bool CheckImageName(const std::string& file, std::string& error) {
  if (file.empty()) {
    error = "no file name given for the picture";
    return false;
  }
  if (FormatOf(file) == Format::None) {
    error = "'" + file + "' is not a picture name we write (.png, .jpg, .jpeg or .bmp)";
    return false;
  }
  return true;
}

bool SaveImage(SDL_Surface* surface, const std::string& file, std::string& error) {
  if (!CheckImageName(file, error)) return false;
  if (!surface) {
    error = "nothing to save";
    return false;
  }
  Memory mem;
  SDL_RWops* rw = MemoryStream(mem);
  if (!rw) {
    error = SDL_GetError();
    return false;
  }
  int rc = 0;
  // The 1 makes the encoder close rw, so it must not be touched afterwards; mem keeps the bytes.
  // 90 is the JPEG quality.
  switch (FormatOf(file)) {
    case Format::Png: rc = IMG_SavePNG_RW(surface, rw, 1); break;
    case Format::Jpeg: rc = IMG_SaveJPG_RW(surface, rw, 1, 90); break;
    case Format::Bmp: rc = SDL_SaveBMP_RW(surface, rw, 1); break;
    case Format::None: break;
  }
  if (rc != 0 || mem.bytes.empty()) {
    error = "could not encode " + file + ": " + SDL_GetError();
    return false;
  }
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status st = fs::status(file, ec);
  // A device or pipe is written directly, since the rename would put a plain file in its place.
  if (fs::exists(st) && !fs::is_regular_file(st)) return WriteAll(file, mem.bytes, error);
  const std::string part = file + ".part";
  if (!WriteAll(part, mem.bytes, error)) {
    fs::remove(part, ec);
    return false;
  }
  fs::rename(part, file, ec);
  if (ec) {
    error = "could not write " + file + ": " + ec.message();
    fs::remove(part, ec);
    return false;
  }
  return true;
}

}  // namespace cr
