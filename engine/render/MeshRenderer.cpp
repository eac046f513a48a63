#include "engine/render/MeshRenderer.h"

namespace cr {

// A copy shares what its original currently shows and makes its own material when first asked.
MeshRenderer::MeshRenderer(const MeshRenderer& other)
    : Component(other), mesh(other.mesh), sharedMaterial(other.sharedMaterial) {}

Material& MeshRenderer::material() {
  if (!hasInstance()) {
    auto own = sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
    own->name = (sharedMaterial ? sharedMaterial->name : std::string("Default-Material")) + " (Instance)";
    own_ = own;
    sharedMaterial = std::move(own);
  }
  return *sharedMaterial;
}

}  // namespace cr
