#pragma once
// What the window's last start found about the GL of the display it ran on, kept in a small text
// file beside the save store (`<store's name>-renderer`: save-renderer beside save.db). Making a GL
// window loads the whole GL driver (Mesa and LLVM for a CPU rasteriser: a third of the time to the
// first frame); a start that knows the only GL here was a CPU rasteriser, which the software renderer
// beats, goes straight to the software renderer and looks at the GL again once the game runs, so
// that a GPU that appeared since is used from the next start on.
//
// The file holds two lines, "display DRIVER NAME" (the video driver and the display's name, e.g.
// "x11 :0") and "cpu DESCRIPTION" or "gpu DESCRIPTION". Anything else, or another display, is no
// memory: the start tries GL as with none.
#include <optional>
#include <string>

namespace cr {

class RendererMemory {
 public:
  // The file for the store at `savePath`; empty for a store in memory (nothing is remembered).
  static std::string PathFor(const std::string& savePath);
  // The display a start runs on, as the file names it: "x11 :0", "wayland wayland-0".
  static std::string Display(const std::string& videoDriver);

  // The description of the CPU rasteriser that was this display's only GL at the last start, or
  // nothing (no file, a broken one, another display, a GPU). Control characters are left out.
  static std::optional<std::string> CpuRasteriser(const std::string& file, const std::string& display);
  // Remembers what this start found on `display`: a CPU rasteriser (`cpu`) or a GPU, with the GL's
  // description. Written whole or not at all; false when the folder cannot be written.
  static bool Remember(const std::string& file, const std::string& display, bool cpu, const std::string& description);
};

}  // namespace cr
