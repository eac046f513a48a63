/*
 * Keeps one SDL texture per picture, found by the picture's address and checked against a weak
 * reference, since an address can be reused. Get() creates the texture if needed, uploads the
 * pixels when the revision differs and records whether they are all opaque, which IsOpaque() later
 * answers by texture pointer. Both maps have to change together: a texture leaves opaque_ whenever
 * it is destroyed before the cache itself.
 */
#include "app/render/TextureCache.h"

#include "engine/core/Debug.h"

namespace cr {

TextureCache::~TextureCache() {
  for (auto& [key, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
}

SDL_Texture* TextureCache::Get(const std::shared_ptr<Texture2D>& texture) {
  if (!texture || texture->width <= 0 || texture->height <= 0) return nullptr;
  const std::size_t bytes = static_cast<std::size_t>(texture->width) * static_cast<std::size_t>(texture->height) * 4;
  if (texture->pixels.size() < bytes) return nullptr;

  // This inserts an empty entry for a new picture, which is why the failure path below erases it
  // again.
  Entry& e = entries_[texture.get()];
  // The same address may now belong to a new picture: the old one was freed.
  if (e.texture && (e.source.lock() != texture || e.width != texture->width || e.height != texture->height)) {
    // Erased before the texture is destroyed, as SDL may give a later texture the same address and
    // it would inherit this answer.
    opaque_.erase(e.texture);
    SDL_DestroyTexture(e.texture);
    e = Entry{};
  }
  if (!e.texture) {
    e.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, texture->width,
                                  texture->height);
    if (!e.texture) {
      Debug::LogWarning(fmt::format("Can not make a texture for '{}': {}", texture->name, SDL_GetError()));
      entries_.erase(texture.get());
      return nullptr;
    }
    SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
    e.source = texture;
    e.width = texture->width;
    e.height = texture->height;
    e.revision = 0;
  }
  if (e.revision != texture->revision()) {
    // ARGB8888 is what the software renderer's surfaces and most GPUs keep: its blits are the fast ones.
    scratch_.resize(bytes / 4);
    const std::uint8_t* p = texture->pixels.data();
    // Packs R, G, B, A bytes into one ARGB word: 255, 128, 0, 255 becomes 0xFFFF8000.
    for (std::size_t i = 0; i < scratch_.size(); ++i, p += 4)
      scratch_[i] =
          static_cast<Uint32>(p[3]) << 24 | static_cast<Uint32>(p[0]) << 16 | static_cast<Uint32>(p[1]) << 8 | p[2];
    SDL_UpdateTexture(e.texture, nullptr, scratch_.data(), texture->width * 4);
    e.opaque = true;
    // Looks at each alpha byte and stops at the first that is not 255.
    for (std::size_t i = 3; i < bytes && e.opaque; i += 4) e.opaque = texture->pixels[i] == 255;
    opaque_[e.texture] = e.opaque;
    e.revision = texture->revision();
    ++uploads_;
  }
  return e.texture;
}

bool TextureCache::IsOpaque(SDL_Texture* texture) const {
  const auto it = opaque_.find(texture);
  return it != opaque_.end() && it->second;
}

void TextureCache::EndFrame() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.source.expired()) {
      if (it->second.texture) {
        opaque_.erase(it->second.texture);
        SDL_DestroyTexture(it->second.texture);
      }
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace cr
