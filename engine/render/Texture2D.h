#pragma once
// A picture: RGBA pixels, eight bits a channel. Shared by materials, sprites and widgets through
// std::shared_ptr (an asset, not a scene object). Content generates the game's art into these; the
// window renderer uploads them and re-uploads when `revision()` changes.
//
// Coordinates follow the screen: GetPixel/SetPixel take (x, y) with (0, 0) at the bottom-left.
// Storage follows image files: `pixels` holds the top row first, 4 bytes per pixel (R, G, B, A),
// so a renderer can hand it to an RGBA32 surface as it is. Writing `pixels` directly? Call MarkChanged().
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace cr {

class Texture2D {
 public:
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // width * height * 4, top row first

  // A texture filled with `fill` (transparent black by default). Sizes below 1 become 1.
  static std::shared_ptr<Texture2D> Create(const std::string& name, int width, int height,
                                           Color fill = Color{0, 0, 0, 0});

  // Outside the texture: GetPixel clamps to the nearest edge pixel (as a clamped sampler does),
  // SetPixel does nothing.
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Color c);
  void Fill(Color c);
  // Colour at normalised coordinates (u, v in [0, 1], v up), blended from the four nearest pixels.
  Color GetPixelBilinear(float u, float v) const;

  // A picture painted later, a few rows at a time: `painter(texture, rows)` paints up to `rows` more
  // rows and says whether the picture is now whole. Until then the texture is in a queue that
  // PaintPending works through; anything that reads or writes its pixels through this class, and
  // the renderer before its first upload, calls Realize(), which paints the rest at once. A painter
  // must paint the same pixels however its rows are split. Main thread only.
  // Pictures of one `group` (a card line's levels) are likely shown together: when one of them is
  // realized, the others of its group go to the front of the queue.
  using Painter = std::function<bool(Texture2D&, int rows)>;
  static void PaintLater(const std::shared_ptr<Texture2D>& texture, Painter painter, int group = -1);
  void Realize() const;
  bool pending() const { return static_cast<bool>(painter_); }
  // Paints up to `rows` rows of the queued pictures, oldest first; the number of pictures still
  // waiting. The front-ends call it once a frame with a small budget.
  static std::size_t PaintPending(int rows);

  std::uint64_t revision() const { return revision_; }
  void MarkChanged() { ++revision_; }
  // Byte offset of pixel (x, y) (y up) in `pixels`; the caller keeps x, y inside.
  std::size_t Offset(int x, int y) const {
    return (static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
           4;
  }

 private:
  std::uint64_t revision_ = 1;
  mutable Painter painter_;
  int paintGroup_ = -1;
};

}  // namespace cr
