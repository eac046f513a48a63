// Liveness cells are recycled once the last reference to one is gone: a reference must stay dead
// after its object went, whatever objects come after, and cells may be made on one thread and let
// go on another.
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Object.h"

namespace cr {
namespace {

std::vector<std::unique_ptr<Object>> Make(int n) {
  std::vector<std::unique_ptr<Object>> out;
  for (int i = 0; i < n; ++i) out.push_back(std::make_unique<Object>());
  return out;
}

TEST(ObjectLifeTest, AReferenceStaysDeadWhileLaterObjectsTakeRecycledCells) {
  std::vector<Ref<Object>> kept;
  {
    auto first = Make(1000);  // more than one chunk of cells
    for (std::size_t i = 0; i < first.size(); i += 3) kept.emplace_back(first[i].get());
  }
  auto later = Make(2000);  // takes the freed cells, then fresh ones
  for (const Ref<Object>& r : kept) {
    EXPECT_FALSE(r);
    for (std::size_t i = 0; i < later.size(); i += 97) EXPECT_FALSE(r.SameAs(Ref<Object>(later[i].get())));
  }
  for (const auto& o : later) EXPECT_EQ(Ref<Object>(o.get()).get(), o.get());
  later.clear();
  for (const Ref<Object>& r : kept) EXPECT_FALSE(r);
}

TEST(ObjectLifeTest, CellsMadeOnOneThreadMayBeLetGoOnAnother) {
  std::vector<std::unique_ptr<Object>> fromWorker;
  std::vector<Ref<Object>> refs;
  std::thread worker([&] {
    fromWorker = Make(600);
    for (const auto& o : fromWorker) refs.emplace_back(o.get());
  });
  worker.join();
  fromWorker.clear();  // the objects go on this thread; their cells stay referenced by `refs`
  for (const Ref<Object>& r : refs) EXPECT_FALSE(r);
  refs.clear();  // and now the cells come back here
  auto mine = Make(1200);
  for (const auto& o : mine) EXPECT_TRUE(Ref<Object>(o.get()));
  std::thread other([&] { mine.clear(); });  // objects of this thread let go on another
  other.join();
  auto again = Make(300);
  for (const auto& o : again) EXPECT_TRUE(Ref<Object>(o.get()));
}

}  // namespace
}  // namespace cr
