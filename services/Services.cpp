/*
 * Owns the one save store; save() opens an in-memory one when the slot is empty, and SetSave
 * replaces the previous store.
 */
#include "services/Services.h"

namespace cr {
namespace {
std::unique_ptr<SaveStore>& SaveSlot() {
  static std::unique_ptr<SaveStore> store;
  return store;
}
}  // namespace

SaveStore& Services::save() {
  auto& slot = SaveSlot();
  if (!slot) slot = SaveStore::Open(":memory:");
  return *slot;
}

void Services::SetSave(std::unique_ptr<SaveStore> store) { SaveSlot() = std::move(store); }

void Services::Reset() { SaveSlot().reset(); }

}  // namespace cr
