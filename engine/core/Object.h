#pragma once
// Base of everything that lives in a scene (objects, transforms, components) and the non-owning
// reference `Ref<T>` that game fields hold. A Ref knows whether its target is still alive:
// `if (ref)` turns false once the target was destroyed, and dereferencing a dead Ref throws
// MissingReference (the frame loop catches it, logs the component and hook, and goes on).
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace cr {

class Object;

class MissingReference : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Shared liveness cell: the object points at itself while alive and clears it when destroyed.
struct Life {
  Object* target = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  // A copy is a new object with a life of its own (Instantiate copies components this way).
  Object(const Object&);
  Object& operator=(const Object&);

  // For logs and for references written as text: what kind of thing this is, and the name of the
  // scene object it is or belongs to (empty for things outside a scene).
  virtual const char* TypeName() const { return "Object"; }
  virtual std::string ObjectName() const { return {}; }

  const std::shared_ptr<Life>& life() const { return life_; }
  bool alive() const { return life_->target != nullptr; }
  // Called by the engine when the object is really destroyed; Refs to it go dead from here on.
  void MarkDead() { life_->target = nullptr; }

 private:
  std::shared_ptr<Life> life_;
};

class RefBase;

// While Instantiate copies a template, every Ref copied is reported here so that it can be
// re-pointed from the template's parts to the copy's.
struct RefCloneContext {
  std::vector<RefBase*> copied;
  static RefCloneContext*& Current();
};

class RefBase {
 public:
  RefBase() = default;
  explicit RefBase(const Object* o) : life_(o ? o->life() : nullptr) {}
  RefBase(const RefBase& other) : life_(other.life_) { Track(); }
  RefBase& operator=(const RefBase& other) {
    life_ = other.life_;
    return *this;
  }
  RefBase(RefBase&&) noexcept = default;
  RefBase& operator=(RefBase&&) noexcept = default;
  ~RefBase() = default;

  Object* raw() const { return life_ ? life_->target : nullptr; }
  bool alive() const { return raw() != nullptr; }
  explicit operator bool() const { return alive(); }
  void Reset() { life_.reset(); }
  // Points this reference at another object (used when re-pointing copies).
  void Repoint(const Object* o) { life_ = o ? o->life() : nullptr; }
  bool SameAs(const RefBase& o) const { return life_ == o.life_; }

 private:
  void Track() {
    if (RefCloneContext* ctx = RefCloneContext::Current()) ctx->copied.push_back(this);
  }
  std::shared_ptr<Life> life_;
};

template <typename T>
class Ref : public RefBase {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)
  Ref(T* p) : RefBase(ToObject(p)) {}  // NOLINT(google-explicit-constructor)
  Ref(T& p) : RefBase(ToObject(&p)) {}  // NOLINT(google-explicit-constructor)
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : RefBase(other) {}  // NOLINT(google-explicit-constructor)

  // The target, or nullptr when it is gone.
  T* get() const { return static_cast<T*>(raw()); }
  T& operator*() const { return *Checked(); }
  T* operator->() const { return Checked(); }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }

 private:
  static const Object* ToObject(T* p) { return p; }
  T* Checked() const {
    T* p = get();
    if (!p) throw MissingReference(std::string("missing reference to a ") + TypeLabel());
    return p;
  }
  static const char* TypeLabel();
};

// A readable label for the target type of a dead reference.
const char* DemangledName(const std::type_info& t);
template <typename T>
const char* Ref<T>::TypeLabel() {
  return DemangledName(typeid(T));
}

}  // namespace cr
