#include "ranking/RankingBoards.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"

namespace ranking {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& source, const std::string& problem) {
  throw std::runtime_error("ranking boards " + source + ": " + problem);
}

std::string TextOf(const json& value, const std::string& source, const std::string& field) {
  if (!value.is_string()) Fail(source, "\"" + field + "\" must be a text");
  return value.get<std::string>();
}

RankingInfo ReadBoard(const json& item, const std::string& source) {
  if (!item.is_object()) Fail(source, "every item must be an object");
  RankingInfo board;
  for (const auto& [key, value] : item.items()) {
    if (key == "BoardName") {
      board.BoardName = TextOf(value, source, key);
    } else if (key == "ClassName") {
      board.ClassName = TextOf(value, source, key);
    } else if (key == "Type") {
      const std::string type = TextOf(value, source, key);
      if (type == "Number")
        board.Type = ScoreType::Number;
      else if (type == "Time")
        board.Type = ScoreType::Time;
      else
        Fail(source, "\"Type\" must be \"Number\" or \"Time\", not \"" + type + "\"");
    } else if (key == "Order") {
      const std::string order = TextOf(value, source, key);
      if (order == "OrderByAscending")
        board.Order = ScoreOrder::OrderByAscending;
      else if (order == "OrderByDescending")
        board.Order = ScoreOrder::OrderByDescending;
      else
        Fail(source, "\"Order\" must be \"OrderByAscending\" or \"OrderByDescending\", not \"" +
                         order + "\"");
    } else if (key == "CustomFormat") {
      if (!value.is_null()) board.CustomFormat = TextOf(value, source, key);
    } else {
      Fail(source, "a board has no field \"" + key + "\"");
    }
  }
  return board;
}

}  // namespace

std::optional<RankingInfo> RankingBoards::GetRankingInfo(std::int32_t id) const {
  const std::size_t count = items ? items->size() : 0;
  if (count == 0) platform::LogError("ランキング設定が１つも見つかりませんでした。");
  if (!items) return std::nullopt;
  if (id < 0 || static_cast<std::size_t>(id) >= count) {
    platform::LogError("存在しないランキングIDが指定されました。指定可能[0~" +
                       std::to_string(static_cast<std::int64_t>(count) - 1) + "] 指定[" +
                       std::to_string(id) + "]");
    return std::nullopt;
  }
  return (*items)[static_cast<std::size_t>(id)];
}

void RankingBoards::CheckDuplicateClassName() const {
  if (!items) return;
  // The first name, in order of first appearance, that more than one board uses.
  for (std::size_t i = 0; i < items->size(); ++i) {
    const std::string& name = (*items)[i].ClassName;
    bool seenBefore = false;
    for (std::size_t k = 0; k < i && !seenBefore; ++k) seenBefore = (*items)[k].ClassName == name;
    if (seenBefore) continue;
    bool sharedLater = false;
    for (std::size_t k = i + 1; k < items->size() && !sharedLater; ++k)
      sharedLater = (*items)[k].ClassName == name;
    if (!sharedLater) continue;
    if (!name.empty())
      platform::LogError("いくつかのRanking設定でClassNameが重複しています。ClassName=[" + name +
                         "]");
    return;
  }
}

RankingBoards RankingBoards::FromJson(std::string_view text, const std::string& sourceName) {
  const json document = json::parse(text, nullptr, /*allow_exceptions=*/false,
                                    /*ignore_comments=*/true);
  if (document.is_discarded()) Fail(sourceName, "is not valid JSON");
  if (!document.is_object()) Fail(sourceName, "must be an object with \"items\"");
  RankingBoards boards;
  for (const auto& [key, value] : document.items()) {
    if (key != "items") Fail(sourceName, "has no field \"" + key + "\"");
    if (!value.is_array()) Fail(sourceName, "\"items\" must be a list");
    boards.items.emplace();
    for (const json& item : value) boards.items->push_back(ReadBoard(item, sourceName));
  }
  return boards;
}

RankingBoards RankingBoards::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) Fail(file.string(), "cannot be read");
  std::stringstream text;
  text << in.rdbuf();
  return FromJson(text.str(), file.filename().string());
}

}  // namespace ranking
