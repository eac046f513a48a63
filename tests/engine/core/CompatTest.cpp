// The strtod stand-in for floating-point from_chars (the web build's library lacks it) gives the
// desktop library's answers: value, end and error.
#include <charconv>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Compat.h"

namespace cr {
namespace {

TEST(FromCharsByStrtod, MatchesTheLibrary) {
  // Among these are inputs on which strtod and from_chars part ways: strtod skips the blanks in "
  // 1", takes the plus in "+1" and reads "0x10" as 16, where from_chars fails on the first two and
  // reads just the 0 of the third.
  const char* cases[] = {"0",    "1.5",   "-2.25", ".5",    "5.",     "1e3",   "1E-3",  "  1",    "+1",
                         "-+1",  "--1",   "-",     "",      "abc",    "1.5s",  "0x10",  "-0x1p3", "inf",
                         "-inf", "nan",   "1e400", "-1e400", "12,5",  "1e",    "1e+",   "e5",    "0.1x"};
  for (const char* text : cases) {
    SCOPED_TRACE(std::string("\"") + text + "\"");
    const char* last = text + std::strlen(text);
    // 42 is a mark that no case yields: after an error, range errors such as 1e400 included, it
    // must still be there.
    double want = 42, got = 42;
    const auto a = std::from_chars(text, last, want);
    const auto b = FromCharsByStrtod(text, last, got);
    EXPECT_EQ(a.ec, b.ec);
    EXPECT_EQ(a.ptr - text, b.ptr - text);
    if (a.ec == std::errc() && want == want) {  // NaN is never equal
      EXPECT_EQ(want, got);
    }
    if (a.ec != std::errc()) {
      EXPECT_EQ(got, 42);
    }
  }
}

TEST(FromCharsByStrtod, StopsAtTheGivenEnd) {
  const char text[] = "12.75e2";
  double v = 0;
  // The text goes on after the given end; read in full it would be 1275.
  const auto r = FromCharsByStrtod(text, text + 4, v);  // "12.7"
  EXPECT_EQ(r.ec, std::errc());
  EXPECT_EQ(r.ptr, text + 4);
  EXPECT_DOUBLE_EQ(v, 12.7);
}

// The lock-based stand-in for std::atomic<std::shared_ptr>: copy-on-write appends from several
// threads through compare-exchange lose none.
TEST(LockedSharedPtrThreads, CompareExchangeLosesNoUpdate) {
  LockedSharedPtr<const std::vector<int>> list{std::make_shared<const std::vector<int>>()};
  constexpr int kThreads = 4, kEach = 500;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&list, t] {
      for (int i = 0; i < kEach; ++i) {
        std::shared_ptr<const std::vector<int>> current = list.load();
        for (;;) {
          // The new list is built afresh from current on each try, as a failed exchange puts the
          // latest list into current. The values are all distinct: thread 2 at i = 5 adds 1005.
          auto next = std::make_shared<std::vector<int>>(*current);
          next->push_back(t * kEach + i);
          if (list.compare_exchange_weak(current, std::move(next))) break;
        }
      }
    });
  for (auto& th : threads) th.join();
  EXPECT_EQ(list.load()->size(), static_cast<std::size_t>(kThreads * kEach));
  list.store(nullptr);
  EXPECT_EQ(list.load(), nullptr);
}

}  // namespace
}  // namespace cr
