#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>

namespace rankserver {

// The count tree that answers "how many records score more than X" without
// reading the records above X. A non-negative double's bit pattern orders like
// the number, so the top bits of that pattern name nested score ranges: the
// first level groups by sign and exponent (12 bits), each further level splits
// a range into 16 by the next 4 bits, down to 32 bits (ranges about one part
// in a million wide). Each stored node counts the records in its range and is
// updated in the same transaction as the record. A count sums, per level, the
// few siblings above X's own node, plus the records that share X's deepest
// range, found by an index scan inside that one small range.
class ScoreKey final {
 public:
  static constexpr int kFirstLevelBits = 12;
  static constexpr int kLevelStepBits = 4;
  static constexpr int kLevelCount = 6;
  static constexpr int kLeafBits = kFirstLevelBits + kLevelStepBits * (kLevelCount - 1);

  // Node ids: the level in the top byte, the range's prefix below it.
  using NodeIds = std::array<std::int64_t, kLevelCount>;

  // Node ids in (after, upTo] are the ranges above X at one level.
  struct Range {
    std::int64_t after = 0;
    std::int64_t upTo = 0;
  };

  // What a count reads: node ranges, plus records with leafAbove < score < leafEnd.
  struct CountPlan {
    bool none = false;  // X is at or above the highest valid score
    int rangeCount = 0;
    std::array<Range, kLevelCount> ranges{};
    bool scanLeaf = false;
    double leafAbove = 0;
    double leafEnd = 0;
  };

  // The key of a valid score (finite, 0 or more); -0 counts as 0.
  static std::uint64_t Key(double score);

  // The nodes that count a record with this score, one per level.
  static NodeIds Nodes(double score);

  // How to count the records whose score is greater than x (any finite x).
  static CountPlan PlanCountAbove(double x);

  // The change to the node counts when a record's score goes from `from` to
  // `to` (none for a record that did not or will not exist), in ascending node
  // order, nodes that do not change left out. Writers that apply changes in
  // this order lock nodes in one global order and so never deadlock.
  static std::map<std::int64_t, std::int64_t> Deltas(std::optional<double> from,
                                                     std::optional<double> to);
};

}  // namespace rankserver
