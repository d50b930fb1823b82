#include "api/ScoreBody.h"

#include <nlohmann/json.hpp>

#include <set>
#include <vector>

#include "api/Validation.h"
#include "api/WholeNumber.h"

namespace rankserver {
namespace {

ScoreBodyResult Refuse(std::string message) { return {std::nullopt, std::move(message)}; }

}  // namespace

ScoreBodyResult ParseScoreBody(std::string_view text, int maxNameLength) {
  // nlohmann keeps the last of two equal keys; a body that says two things
  // about one field is refused instead, so a check cannot see one value
  // while the store gets another.
  std::vector<std::set<std::string>> keysPerObject;
  bool duplicate = false;
  const auto watchKeys = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using Event = nlohmann::json::parse_event_t;
    if (event == Event::object_start) keysPerObject.emplace_back();
    if (event == Event::object_end) keysPerObject.pop_back();
    if (event == Event::key && !keysPerObject.back().insert(parsed.get<std::string>()).second) {
      duplicate = true;
    }
    return true;
  };

  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text.begin(), text.end(), watchKeys);
  } catch (const nlohmann::json::parse_error& error) {
    return Refuse("body is not valid JSON (at byte " + std::to_string(error.byte) + ")");
  } catch (const nlohmann::json::exception&) {
    return Refuse("body holds a number out of range");
  }
  if (duplicate) return Refuse("body repeats a key");
  if (!json.is_object()) return Refuse("body must be a JSON object");
  for (const auto& [key, value] : json.items()) {
    if (key != "name" && key != "score") {
      return Refuse("body has an unknown key (only \"name\" and \"score\" are allowed)");
    }
  }
  const auto name = json.find("name");
  const auto score = json.find("score");
  if (name == json.end()) return Refuse("body has no \"name\"");
  if (score == json.end()) return Refuse("body has no \"score\"");
  if (!name->is_string()) return Refuse("\"name\" must be a string");
  if (!score->is_number()) return Refuse("\"score\" must be a number");
  // Scores are whole: 123.456 and 5e-324 are no total of a battle's damage.
  if (score->is_number_float() && !WritesOnlyWholeNumbers(text))
    return Refuse("\"score\" must be a whole number (no fraction, no exponent)");

  ScoreBody body{name->get<std::string>(), score->get<double>()};
  if (auto error = CheckName(body.name, maxNameLength)) return Refuse(std::move(*error));
  if (auto error = CheckScore(body.score)) return Refuse(std::move(*error));
  return {std::move(body), {}};
}

}  // namespace rankserver
