#pragma once
// The size of the page's picture following the work of its frames, for the software renderer
// (whose cost grows with the pixels): when the mean work of a stretch of frames is over 14 ms the
// picture steps down by a sixth of its side, never below the size the page shows it at (its CSS
// size, where a pixel is still a pixel on screen); when the work at the next size up would fit
// comfortably, it steps back up, never above the size the page chose. The window asks it once a
// frame and resizes when it says so. Plain arithmetic; main thread.
namespace cr {

class CanvasResolution {
 public:
  static constexpr double kOverMs = 14;  // a stretch's mean work above this steps down
  static constexpr double kRoom = 0.7;   // steps up when the next size's estimate is under this share of kOverMs
  static constexpr int kFrames = 30;     // frames a stretch
  static constexpr float kStep = 0.85f;  // side of the next size down

  // `fullW` x `fullH`: the picture the page chose; `minW` x `minH`: its size on the page.
  CanvasResolution(int fullW, int fullH, int minW, int minH);

  // One frame's work; true when the picture should now be width() x height().
  bool Frame(double workMs);
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  void SetScale(float scale);

  int fullW_, fullH_;
  float minScale_;
  float scale_ = 1;
  int width_, height_;
  int frames_ = 0;
  double workMs_ = 0;
};

}  // namespace cr
