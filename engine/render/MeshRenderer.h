#pragma once
// Draws one of the built-in unit meshes at its object's transform with a material.
//
// `sharedMaterial` may be shared by many renderers (a template and all its copies). The first call
// of material() gives this renderer a copy of its own, so `material().SetTexture("_MainTex", t)`
// changes only this object; later calls return the same copy. A copy made by Instantiate starts
// out sharing its template's current material and makes its own on its first material() call.
#include <memory>

#include "engine/core/Reflect.h"
#include "engine/render/Material.h"
#include "engine/scene/Component.h"

namespace cr {

// Unit-sized meshes centred on the origin (a quad and a plane face +Z and +Y respectively).
enum class PrimitiveMesh { Cube, Quad, Plane, Sphere, Cylinder, Capsule };

class MeshRenderer : public Component {
  CR_COMPONENT(MeshRenderer)
  MeshRenderer() = default;
  explicit MeshRenderer(PrimitiveMesh m, std::shared_ptr<Material> mat = nullptr)
      : mesh(m), sharedMaterial(std::move(mat)) {}
  MeshRenderer(const MeshRenderer& other);

  PrimitiveMesh mesh = PrimitiveMesh::Cube;
  std::shared_ptr<Material> sharedMaterial;

  // This renderer's own material (made on first use; a white material when it had none).
  Material& material();
  // True while sharedMaterial is the copy material() made for this renderer (assigning another
  // sharedMaterial ends that; the next material() call copies the new one).
  bool hasInstance() const { return sharedMaterial && own_.lock() == sharedMaterial; }

  static void DeclareFields(Fields<MeshRenderer>& f) {
    CR_FIELD(f, mesh);
    CR_FIELD(f, sharedMaterial);
  }

 private:
  std::weak_ptr<Material> own_;
};

}  // namespace cr
