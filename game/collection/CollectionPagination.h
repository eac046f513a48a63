#pragma once
// The visibility test of the album's stage labels: a label stands over a card line that exists.
namespace cr {

class CollectionPagination {
 public:
  // True when 0 <= itemIndex < totalItemCount.
  static bool IsItemVisible(int itemIndex, int totalItemCount) { return itemIndex >= 0 && itemIndex < totalItemCount; }
};

}  // namespace cr
