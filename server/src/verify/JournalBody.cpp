#include "verify/JournalBody.h"

#include <nlohmann/json.hpp>

#include "rules/Journal.h"

namespace rankserver {
namespace {

using nlohmann::json;

JournalPartResult ReadPart(const json& value) {
  const auto fail = [](std::string message) { return JournalPartResult{std::nullopt, message}; };
  if (!value.is_object() || value.size() != 2 || !value.contains("from") ||
      !value.contains("events"))
    return fail("the journal must be an object of \"from\" and \"events\" alone");
  const json& from = value["from"];
  const json& events = value["events"];
  if (!from.is_number_unsigned()) return fail("\"from\" must be a whole number of bytes");
  if (!events.is_string()) return fail("\"events\" must be a base64 string");
  const auto& text = events.get_ref<const std::string&>();
  auto bytes = rules::JournalBytes(text);
  if (!bytes) return fail("\"events\" is not base64");
  return {JournalPart{from.get<std::uint64_t>(), std::move(*bytes)}, {}};
}

json Parse(std::string_view text) {
  return json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
}

}  // namespace

JournalPartResult ParseJournalPart(std::string_view text) {
  const json document = Parse(text);
  if (document.is_discarded()) return {std::nullopt, "body is not valid JSON"};
  return ReadPart(document);
}

VerifiedSaveResult ParseVerifiedSave(std::string_view text, int maxNameLength) {
  json document = Parse(text);
  if (document.is_discarded() || !document.is_object())
    return {std::nullopt, "body is not a JSON object"};
  VerifiedSave save;
  if (const auto journal = document.find("journal"); journal != document.end()) {
    auto part = ReadPart(*journal);
    if (!part.part) return {std::nullopt, part.error};
    save.journal = std::move(part.part);
    document.erase(journal);
  }
  // The rest is a save's body, read as strictly as without verification.
  auto score = ParseScoreBody(document.dump(), maxNameLength);
  if (!score.body) return {std::nullopt, score.error};
  save.score = std::move(*score.body);
  return {std::move(save), {}};
}

}  // namespace rankserver
