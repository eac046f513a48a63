/*
 * Reads and writes a two-line note about one display's GL. The reader wants the exact display line
 * and a "cpu " prefix and otherwise returns nothing, so a damaged note acts like a missing one.
 * The writer fills a side file and renames it over the old note.
 */
#include "app/window/RendererMemory.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace cr {

namespace {

constexpr std::size_t kMaxFile = 4096;  // a description is a line; a file larger than this is not ours

// One line as the file keeps it: no control characters, no line breaks.
std::string Printable(const std::string& s) {
  std::string out;
  // The cast keeps UTF-8 bytes: where char is signed they are negative and would fail the 0x20
  // test.
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out += c;
  return out;
}

}  // namespace

std::string RendererMemory::PathFor(const std::string& savePath) {
  if (savePath.empty() || savePath == ":memory:") return {};
  const std::filesystem::path save(savePath);
  return (save.parent_path() / (save.stem().string() + "-renderer")).string();
}

std::string RendererMemory::Display(const std::string& videoDriver) {
  const char* name = std::getenv(videoDriver == "wayland" ? "WAYLAND_DISPLAY" : "DISPLAY");
  return Printable(videoDriver + " " + (name ? name : ""));
}

std::optional<std::string> RendererMemory::CpuRasteriser(const std::string& file, const std::string& display) {
  if (file.empty()) return std::nullopt;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) > kMaxFile || ec)
    return std::nullopt;
  std::ifstream in(file, std::ios::binary);
  std::string first, second;
  if (!std::getline(in, first) || !std::getline(in, second)) return std::nullopt;
  // `display` is compared as passed, but Remember filters it before writing, so pass what Display
  // returned, which is already filtered.
  if (first != "display " + display || second.rfind("cpu ", 0) != 0) return std::nullopt;
  std::string description = Printable(second.substr(4));
  if (description.empty()) return std::nullopt;
  return description;
}

bool RendererMemory::Remember(const std::string& file, const std::string& display, bool cpu,
                              const std::string& description) {
  if (file.empty()) return false;
  const std::string part = file + ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    out << "display " << Printable(display) << "\n" << (cpu ? "cpu " : "gpu ") << Printable(description) << "\n";
    // Flushing here brings out a write error, such as a full disk, while the old note is still in
    // place; the block's end then closes the stream before the rename.
    if (!out.flush()) {
      std::error_code ec;
      std::filesystem::remove(part, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(part, file, ec);
  if (!ec) return true;
  std::filesystem::remove(part, ec);
  return false;
}

}  // namespace cr
