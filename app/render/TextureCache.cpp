/*
 * Keeps one device texture per picture, keyed by the picture's address, with a weak reference to
 * notice when that address is reused. Get uploads pixels and records their opacity in the same
 * step, so IsOpaque answers for the last upload. The device must outlive the cache, whose
 * destructor still hands textures back to it.
 */
#include "app/render/TextureCache.h"

#include "engine/core/Debug.h"

namespace cr {

TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_)
    if (e.texture) device_.DestroyTexture(e.texture);
}

DeviceTexture* TextureCache::Get(const std::shared_ptr<Texture2D>& texture) {
  if (!texture || texture->width <= 0 || texture->height <= 0) return nullptr;
  texture->Realize();  // a picture painted later is painted before it is first shown
  // Widened before multiplying so a large picture cannot overflow int; 2x1 pixels need 8 bytes.
  const std::size_t bytes = static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4;
  if (texture->pixels.size() < bytes) return nullptr;

  Entry& e = entries_[texture.get()];
  // The same address may now belong to a new picture: the old one was freed.
  if (e.texture && (e.source.lock() != texture || e.width != texture->width || e.height != texture->height)) {
    // Forgotten along with the texture, or another one later given the same address could inherit
    // its answer.
    opaque_.erase(e.texture);
    device_.DestroyTexture(e.texture);
    e = Entry{};
  }
  if (!e.texture) {
    e.texture = device_.CreateTexture(texture->width, texture->height);
    if (!e.texture) {
      Debug::LogWarning(fmt::format("Can not make a texture for '{}': {}", texture->name, SDL_GetError()));
      // Removes the blank entry the lookup inserted, so the next call tries again; `e` dangles
      // from here.
      entries_.erase(texture.get());
      return nullptr;
    }
    e.source = texture;
    e.width = texture->width;
    e.height = texture->height;
    e.revision = 0;
  }
  if (e.revision != texture->revision()) {
    device_.UpdateTexture(e.texture, texture->pixels.data(), texture->width, texture->height);
    e.opaque = true;
    // Tests each pixel's fourth byte, 3 and 7 for a 2x1 picture, stopping at the first below 255.
    for (std::size_t i = 3; i < bytes && e.opaque; i += 4) e.opaque = texture->pixels[i] == 255;
    opaque_[e.texture] = e.opaque;
    e.revision = texture->revision();
    ++uploads_;
  }
  return e.texture;
}

bool TextureCache::IsOpaque(DeviceTexture* texture) const {
  const auto it = opaque_.find(texture);
  return it != opaque_.end() && it->second;
}

void TextureCache::EndFrame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    // Ask only the weak reference: the key may point to a freed picture.
    if (it->second.source.expired()) {
      if (it->second.texture) {
        opaque_.erase(it->second.texture);
        device_.DestroyTexture(it->second.texture);
      }
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace cr
