/*
 * Turns a score into node ids of the count tree and plans which nodes and rows a count has to
 * read. Nodes and PlanCountAbove both build ids through Key and NodeId, so updates and counts
 * agree on the ranges. It is pure arithmetic and keeps no state.
 */
#include "store/ScoreKey.h"

#include <bit>

#include "api/Validation.h"

namespace rankserver {
namespace {

int WidthOf(int level) { return ScoreKey::kFirstLevelBits + ScoreKey::kLevelStepBits * level; }

// For score 1.0, level 0 gives 0x3FF, and level 1 gives 0x3FF0 with a 1 in the top byte.
std::int64_t NodeId(int level, std::uint64_t key) {
  const auto prefix = key >> (64 - WidthOf(level));
  return static_cast<std::int64_t>((static_cast<std::uint64_t>(level) << 56) | prefix);
}

}  // namespace

std::uint64_t ScoreKey::Key(double score) {
  // Adding 0.0 turns -0 into +0, so both land on key 0.
  return std::bit_cast<std::uint64_t>(score + 0.0);
}

ScoreKey::NodeIds ScoreKey::Nodes(double score) {
  const auto key = Key(score);
  NodeIds ids{};
  for (int level = 0; level < kLevelCount; ++level) ids[level] = NodeId(level, key);
  return ids;
}

ScoreKey::CountPlan ScoreKey::PlanCountAbove(double x) {
  CountPlan plan;
  if (x >= kMaxScore) {
    plan.none = true;
    return plan;
  }
  if (x < 0) {
    // Every record is above: all first-level nodes.
    plan.rangeCount = 1;
    // The lower end is exclusive, so -1 is needed to take in node 0, where score 0 falls.
    plan.ranges[0] = {-1, (std::int64_t{1} << kFirstLevelBits) - 1};
    return plan;
  }
  const auto key = Key(x);
  for (int level = 0; level < kLevelCount; ++level) {
    // For x = 1.0, level 1 covers the nodes after 0x3FF0 up to 0x3FFF; X's own node is left for
    // the next level to split.
    const auto own = NodeId(level, key);
    // The first level has no parent: everything after X's node counts. Deeper
    // levels stop at the last sibling under the same parent.
    const auto lastSibling = level == 0 ? (std::int64_t{1} << kFirstLevelBits) - 1
                                        : own | ((std::int64_t{1} << kLevelStepBits) - 1);
    plan.ranges[plan.rangeCount++] = {own, lastSibling};
  }
  // Clears the low 32 bits. One leaf further on is the exclusive end, 1 + 2^-20 for x = 1.0.
  const auto leafStart = (key >> (64 - kLeafBits)) << (64 - kLeafBits);
  plan.scanLeaf = true;
  plan.leafAbove = x + 0.0;
  plan.leafEnd = std::bit_cast<double>(leafStart + (std::uint64_t{1} << (64 - kLeafBits)));
  return plan;
}

std::map<std::int64_t, std::int64_t> ScoreKey::Deltas(std::optional<double> from,
                                                      std::optional<double> to) {
  std::map<std::int64_t, std::int64_t> deltas;
  if (from) {
    for (const auto id : Nodes(*from)) --deltas[id];
  }
  if (to) {
    for (const auto id : Nodes(*to)) ++deltas[id];
  }
  // Going from 1.0 to 1.5 cancels out at level 0, whose node both share, and leaves five nodes
  // down and five up.
  std::erase_if(deltas, [](const auto& entry) { return entry.second == 0; });
  return deltas;
}

}  // namespace rankserver
