#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "ranking/RankingInfo.h"

namespace ranking {

// The authored list of ranking boards; a board's id is its index. It is
// content, read from the game's assets and never changed while playing.
struct RankingBoards {
  std::optional<std::vector<RankingInfo>> items;

  // The board with that id, or none after an error in the log.
  std::optional<RankingInfo> GetRankingInfo(std::int32_t id) const;
  // Logs an error when two boards share a class name, which would make them
  // share their records and the device's kept id.
  void CheckDuplicateClassName() const;

  // Reads the list from JSON: {"items": [{"BoardName": ..., "ClassName": ...,
  // "Type": "Number" | "Time", "Order": "OrderByAscending" |
  // "OrderByDescending", "CustomFormat": ...}]}; left-out fields keep their
  // defaults. Throws std::runtime_error, naming the source, on anything else.
  static RankingBoards FromJson(std::string_view text, const std::string& sourceName);
  static RankingBoards Load(const std::filesystem::path& file);
};

}  // namespace ranking
