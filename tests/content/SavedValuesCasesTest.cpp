// The saved-values fuzzer's seeds and kept cases (fuzz/seeds/saved_values, fuzz/regressions/
// saved_values), replayed in every test run: each loads as the game loads it, without a crash or a
// failed check (see fuzz/SavedValuesInput.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/SavedValuesInput.h"

namespace cr::test {
namespace {

TEST(SavedValuesCasesTest, EveryKeptCaseLoadsAsTheGameLoadsIt) {
  const std::filesystem::path fuzz = std::filesystem::path(CR_SOURCE_DIR) / "fuzz";
  int cases = 0;
  for (const char* dir : {"seeds", "regressions"})
  for (const auto& entry : std::filesystem::directory_iterator(fuzz / dir / "saved_values")) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    SCOPED_TRACE(entry.path().filename().string());
    EXPECT_EQ(fuzz::RunSavedValues(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
    ++cases;
  }
  EXPECT_GT(cases, 0);
}

}  // namespace
}  // namespace cr::test
