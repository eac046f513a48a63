/*
 * Gives name-based access to components whose concrete type is known only at run time. Visit finds
 * the type and hands a typed pointer to a generic lambda, which Fields uses to read and SetField
 * to write through the type's reflected field table. Values kept behind accessors are handled by
 * hand in both, so a new one needs a branch in each. Label is separate and searches objects for
 * text.
 */
#include "engine/ui/Inspect.h"

#include "engine/render/Animator.h"
#include "engine/render/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace cr {

namespace {

// Calls f(typed pointer) for the first known type the component is; false when none.
template <typename F>
bool Visit(const Component& c, F&& f) {
  // The null pointers passed in carry only a type for the template to deduce; they are never
  // dereferenced. The || chain stops at the first match, so f runs at most once.
  auto try_ = [&]<typename T>(T*) {
    if (auto* t = dynamic_cast<const T*>(&c)) {
      // The cast lets one helper serve both callers; a caller that was given a const component
      // must only read through t.
      f(const_cast<T*>(t));
      return true;
    }
    return false;
  };
  return try_(static_cast<Text*>(nullptr)) || try_(static_cast<Image*>(nullptr)) ||
         try_(static_cast<RawImage*>(nullptr)) || try_(static_cast<Button*>(nullptr)) ||
         try_(static_cast<Slider*>(nullptr)) || try_(static_cast<CanvasGroup*>(nullptr)) ||
         try_(static_cast<RectTransform*>(nullptr)) || try_(static_cast<Canvas*>(nullptr)) ||
         try_(static_cast<GridLayoutGroup*>(nullptr)) || try_(static_cast<TextMesh*>(nullptr)) ||
         try_(static_cast<MeshRenderer*>(nullptr)) || try_(static_cast<SpriteRenderer*>(nullptr)) ||
         try_(static_cast<Animator*>(nullptr)) || try_(static_cast<AudioSource*>(nullptr)) ||
         try_(static_cast<ParticleSystem*>(nullptr)) || try_(static_cast<Camera*>(nullptr));
}

const std::string* OwnLabel(const GameObject& go) {
  if (const Text* t = go.GetComponent<Text>()) return &t->text;
  if (const TextMesh* t = go.GetComponent<TextMesh>()) return &t->text;
  return nullptr;
}

const std::string* ChildLabel(const GameObject& go) {
  for (const Transform* child : go.transform().children()) {
    const GameObject& c = child->gameObject();
    // Skips the whole subtree of an inactive child, not just its own label.
    if (!c.activeSelf()) continue;
    if (const std::string* s = OwnLabel(c)) return s;
    if (const std::string* s = ChildLabel(c)) return s;
  }
  return nullptr;
}

}  // namespace

Json Inspect::Fields(const Component& c) {
  Json out;
  // For an unknown type the lambda never runs and out stays as constructed.
  Visit(c, [&]<typename T>(T* t) {
    out = TypeInfoOf<T>().ToJson(t);
    if constexpr (std::is_same_v<T, RectTransform>) {
      out["anchoredPosition"] = ToJson(t->anchoredPosition());
    } else if constexpr (std::is_same_v<T, Slider>) {
      out["value"] = t->value();
    }
    // Added after the ToJson assignment, which replaces the whole object.
    out["enabled"] = c.enabled();
  });
  return out;
}

bool Inspect::SetField(Component& c, const std::string& field, const Json& value) {
  bool ok = false;
  Visit(c, [&]<typename T>(T* t) {
    // The branch must be constexpr, since the lambda is compiled for every type and the others
    // lack these accessors.
    if constexpr (std::is_same_v<T, RectTransform>) {
      if (field == "anchoredPosition") {
        Vector2 p;
        if ((ok = FromJson(value, p))) t->SetAnchoredPosition(p);
        return;
      }
    } else if constexpr (std::is_same_v<T, Slider>) {
      if (field == "value") {
        float v = 0;
        if ((ok = FromJson(value, v))) t->SetValue(v);
        return;
      }
    }
    if (field == "enabled") {
      bool on = false;
      if ((ok = FromJson(value, on))) c.SetEnabled(on);
      return;
    }
    if (const FieldInfo* f = TypeInfoOf<T>().Field(field)) ok = f->set(t, value);
  });
  return ok;
}

// The pointer refers to the component's own string, so it must not outlive that component. An
// empty text still counts as a label and ends the search.
const std::string* Inspect::Label(const GameObject& go) {
  if (const std::string* s = OwnLabel(go)) return s;
  return ChildLabel(go);
}

}  // namespace cr
