#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace rankserver {

// The body of a save: {"name": STRING, "score": NUMBER} and nothing else.
struct ScoreBody {
  std::string name;
  double score = 0;
};

// A parsed body, or the clear message that refuses it.
struct ScoreBodyResult {
  std::optional<ScoreBody> body;
  std::string error;
};

// Reads a save's body strictly: one JSON object, exactly the keys "name" and
// "score", each once, with values that pass the record checks. Messages
// never echo the client's text, which need not be valid UTF-8.
ScoreBodyResult ParseScoreBody(std::string_view text, int maxNameLength);

}  // namespace rankserver
