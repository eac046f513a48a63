// libFuzzer entry of the saved-values fuzzer (see SavedValuesInput.h); scripts/fuzz.sh builds and runs it.
#include "fuzz/SavedValuesInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return cr::fuzz::RunSavedValues(data, size);
}
