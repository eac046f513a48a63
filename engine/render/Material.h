#pragma once
// Surface look of a mesh: a colour and textures by slot name; "_MainTex" is the main texture and
// "_Color" the main colour. Shared asset: several renderers may hold the same material, and
// MeshRenderer::material() makes a renderer its own copy before it is changed.
#include <map>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture2D.h"

namespace cr {

class Material {
 public:
  std::string name;
  Color color;
  std::shared_ptr<Texture2D> mainTexture;

  static std::shared_ptr<Material> Create(const std::string& name, Color color = Color{},
                                          std::shared_ptr<Texture2D> mainTexture = nullptr);

  void SetTexture(const std::string& slot, std::shared_ptr<Texture2D> texture);
  // nullptr when the slot holds nothing.
  std::shared_ptr<Texture2D> GetTexture(const std::string& slot) const;
  void SetColor(const std::string& slot, Color c);
  Color GetColor(const std::string& slot) const;  // white when unset
  bool HasProperty(const std::string& slot) const;

 private:
  std::map<std::string, std::shared_ptr<Texture2D>> textures_;  // slots other than "_MainTex"
  std::map<std::string, Color> colors_;                         // slots other than "_Color"
};

}  // namespace cr
