#pragma once
// The SDL textures of the game's Texture2D pictures for one SDL renderer. A picture is uploaded on
// first use and again whenever its revision() changes; textures of pictures that no longer exist
// are released at EndFrame(). Owned by the frame renderer of that SDL renderer; main thread only.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include <SDL.h>

#include "engine/render/Texture2D.h"

namespace cr {

class TextureCache {
 public:
  explicit TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // nullptr for a null or empty picture, or when SDL cannot make the texture.
  SDL_Texture* Get(const std::shared_ptr<Texture2D>& texture);
  // True when the texture came from a picture with no transparent pixel (it may be drawn without
  // blending); false for textures this cache did not make.
  bool IsOpaque(SDL_Texture* texture) const;
  // Releases the textures of pictures that are gone.
  void EndFrame();
  std::size_t size() const { return entries_.size(); }
  int uploads() const { return uploads_; }

 private:
  struct Entry {
    std::weak_ptr<Texture2D> source;
    SDL_Texture* texture = nullptr;
    std::uint64_t revision = 0;
    int width = 0, height = 0;
    bool opaque = false;
  };
  SDL_Renderer* renderer_;
  std::unordered_map<const Texture2D*, Entry> entries_;
  std::unordered_map<const SDL_Texture*, bool> opaque_;
  int uploads_ = 0;
  std::vector<Uint32> scratch_;
};

}  // namespace cr
