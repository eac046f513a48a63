#pragma once
// The device textures of the game's Texture2D pictures for one drawing device. A picture is uploaded
// on first use and again whenever its revision() changes; textures of pictures that no longer exist
// are released at EndFrame(). Owned by the frame renderer of that device; main thread only.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "app/render/DrawDevice.h"

#include "engine/render/Texture2D.h"

namespace cr {

class TextureCache {
 public:
  explicit TextureCache(DrawDevice& device) : device_(device) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // nullptr for a null or empty picture, or when the device cannot make the texture.
  DeviceTexture* Get(const std::shared_ptr<Texture2D>& texture);
  // True when the texture came from a picture with no transparent pixel (it may be drawn without
  // blending); false for textures this cache did not make.
  bool IsOpaque(DeviceTexture* texture) const;
  // Releases the textures of pictures that are gone.
  void EndFrame();
  std::size_t size() const { return entries_.size(); }
  int uploads() const { return uploads_; }

 private:
  struct Entry {
    std::weak_ptr<Texture2D> source;
    DeviceTexture* texture = nullptr;
    std::uint64_t revision = 0;
    int width = 0, height = 0;
    bool opaque = false;
  };
  DrawDevice& device_;
  std::unordered_map<const Texture2D*, Entry> entries_;
  std::unordered_map<const DeviceTexture*, bool> opaque_;
  int uploads_ = 0;
};

}  // namespace cr
