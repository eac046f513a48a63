/*
 * Stores colours and textures under slot names. The two main slots live in public fields and the
 * rest in maps, so each accessor tests for the main name first; that way the field and its slot
 * name agree whichever one a caller uses.
 */
#include "engine/render/Material.h"

namespace cr {

namespace {
constexpr const char* kMainTex = "_MainTex";
constexpr const char* kColor = "_Color";
}  // namespace

std::shared_ptr<Material> Material::Create(const std::string& name, Color color,
                                           std::shared_ptr<Texture2D> mainTexture) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = color;
  m->mainTexture = std::move(mainTexture);
  return m;
}

void Material::SetTexture(const std::string& slot, std::shared_ptr<Texture2D> texture) {
  if (slot == kMainTex)
    mainTexture = std::move(texture);
  else
    textures_[slot] = std::move(texture);
}

std::shared_ptr<Texture2D> Material::GetTexture(const std::string& slot) const {
  if (slot == kMainTex) return mainTexture;
  auto it = textures_.find(slot);
  return it == textures_.end() ? nullptr : it->second;
}

void Material::SetColor(const std::string& slot, Color c) {
  if (slot == kColor)
    color = c;
  else
    colors_[slot] = c;
}

Color Material::GetColor(const std::string& slot) const {
  if (slot == kColor) return color;
  auto it = colors_.find(slot);
  return it == colors_.end() ? Color{} : it->second;
}

// The two main slots count even when mainTexture is null, and another slot counts once set, even
// to a null texture.
bool Material::HasProperty(const std::string& slot) const {
  return slot == kMainTex || slot == kColor || textures_.count(slot) != 0 || colors_.count(slot) != 0;
}

}  // namespace cr
