#pragma once

#include <cstdint>

namespace ranking {

// The kind of score a board holds.
enum class ScoreType : std::int32_t { Number = 0, Time = 1 };

// Which scores rank first on a board.
enum class ScoreOrder : std::int32_t { OrderByAscending = 0, OrderByDescending = 1 };

}  // namespace ranking
