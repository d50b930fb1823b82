#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/cloud/CloudObject.h"
#include "platform/cloud/CloudQuery.h"

namespace platform::remote {

// What came back for one request to the ranking server: its answer, or why
// there was none (it could not be reached, took too long, or sent more than
// any answer of the API holds).
struct Answer {
  std::optional<CloudError> failure;
  int status = 0;
  std::string body;
  std::string retryAfter;
};

// Far more than any answer of the API; a bigger one is not our server's.
inline constexpr std::size_t MaxAnswerBytes = std::size_t{1} << 20;

// The readers of the API's answers. Each takes only what the API promises
// (statuses, keys and kinds of value, the record asked for, no more rows than
// asked for) and makes anything else an Unavailable error, so a server that
// is broken or is not ours can neither show a wrong record nor change the
// player's kept id. The server's own messages are kept short and printable.

// What went wrong with a request that was not answered as hoped.
CloudError ErrorOf(const Answer& answer);
// The number of a count.
std::optional<CloudError> ReadCount(const Answer& answer, std::int64_t& count);
// The record with this id: found holds it, or nothing when the server does not know the id.
std::optional<CloudError> ReadRecord(const Answer& answer, const std::string& className,
                                     const std::string& objectId, std::vector<CloudObject>& found);
// The rows of a sorted list of at most `limit` rows.
std::optional<CloudError> ReadRows(const Answer& answer, const std::string& className,
                                   std::int32_t limit, std::vector<CloudObject>& found);
// The id of a saved record: any new id after a creation, else the one sent.
std::optional<CloudError> ReadSaved(const Answer& answer, const std::optional<std::string>& sentId,
                                    std::string& savedId);

// The answer to an install's registration: a JSON object, 201.
std::optional<CloudError> ReadRegistration(const Answer& answer, nlohmann::json& registered);
// The JSON object of an answer, or none.
std::optional<nlohmann::json> AnswerJson(const Answer& answer);

}  // namespace platform::remote
