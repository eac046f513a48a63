#include "engine/core/Object.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <mutex>
#include <typeindex>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define CR_LIFE_POOL 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CR_LIFE_POOL 0
#endif
#endif
#ifndef CR_LIFE_POOL
#define CR_LIFE_POOL 1
#endif

namespace cr {

namespace {

#if CR_LIFE_POOL
// Every object, transform and component makes a liveness cell, freed with the last reference to
// it: thousands with each scene load. They come from fixed blocks kept on a free list, one list a
// thread (a cell freed on another thread joins that thread's list), carved from chunks that are
// never given back. Sanitizer builds use the plain heap, so that a stale cell is still caught.
struct FreeBlock {
  FreeBlock* next;
};

template <typename T>
struct LifeAllocator {
  using value_type = T;
  LifeAllocator() = default;
  template <typename U>
  LifeAllocator(const LifeAllocator<U>&) {}  // NOLINT(google-explicit-constructor)

  T* allocate(std::size_t n) {
    if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
    FreeBlock*& head = Head();
    if (!head) Refill(head);
    FreeBlock* b = head;
    head = b->next;
    return reinterpret_cast<T*>(b);
  }
  void deallocate(T* p, std::size_t n) {
    if (n != 1) {
      ::operator delete(p);
      return;
    }
    FreeBlock*& head = Head();
    FreeBlock* b = reinterpret_cast<FreeBlock*>(p);
    b->next = head;
    head = b;
  }
  template <typename U>
  bool operator==(const LifeAllocator<U>&) const {
    return true;
  }

 private:
  union Block {
    FreeBlock free;
    alignas(T) unsigned char bytes[sizeof(T)];
  };
  static FreeBlock*& Head() {
    thread_local FreeBlock* head = nullptr;
    return head;
  }
  static void Refill(FreeBlock*& head) {
    constexpr std::size_t kBlocks = 256;
    auto* chunk = static_cast<Block*>(::operator new(kBlocks * sizeof(Block)));
    {
      // Kept where a leak checker sees them: the blocks in use live in these chunks.
      static std::mutex mutex;
      static auto* chunks = new std::vector<void*>;
      std::lock_guard lock(mutex);
      chunks->push_back(chunk);
    }
    for (std::size_t i = 0; i < kBlocks; ++i) {
      chunk[i].free.next = head;
      head = &chunk[i].free;
    }
  }
};

std::shared_ptr<Life> NewLife() { return std::allocate_shared<Life>(LifeAllocator<Life>()); }
#else
std::shared_ptr<Life> NewLife() { return std::make_shared<Life>(); }
#endif

}  // namespace

Object::Object() : life_(NewLife()) { life_->target = this; }
Object::~Object() { life_->target = nullptr; }
Object::Object(const Object&) : life_(NewLife()) { life_->target = this; }
Object& Object::operator=(const Object&) { return *this; }

RefCloneContext*& RefCloneContext::Current() {
  thread_local RefCloneContext* current = nullptr;
  return current;
}

const char* DemangledName(const std::type_info& t) {
  static std::mutex mutex;
  static std::map<std::type_index, std::string> names;
  std::lock_guard lock(mutex);
  auto it = names.find(t);
  if (it == names.end()) {
    int status = 0;
    char* d = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string n = (status == 0 && d) ? d : t.name();
    std::free(d);
    if (n.rfind("cr::", 0) == 0) n = n.substr(4);
    it = names.emplace(t, n).first;
  }
  return it->second.c_str();
}

}  // namespace cr
