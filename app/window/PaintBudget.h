#pragma once
// How much of the card pictures not shown yet (Texture2D::PaintLater) a frame paints: what the
// frame's own work leaves of `frameMs`, and at least `leastMs` while pictures wait, a few rows at a
// time until that time is used. A light frame (the loading screen) paints more, so the pictures are
// ready before the stage shows them; a heavy one paints the least. A picture shown before it is
// painted is still painted whole when first drawn (a stall of a few ms). Main thread only.
namespace cr {

class PaintBudget {
 public:
  explicit PaintBudget(double frameMs = 2.5, double leastMs = 0.5) : frameMs_(frameMs), leastMs_(leastMs) {}

  // Paints for a frame whose work so far took `workMs`.
  void Paint(double workMs) const;

 private:
  double frameMs_, leastMs_;
};

}  // namespace cr
