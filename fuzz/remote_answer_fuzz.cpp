// The remote store's reading of the ranking server's answers, which come
// from the network and may be anything.
//
// Input: a first line naming the request and the answer's status, such as
// "l200" or "c429 7" (the number after a space is the Retry-After header):
// 'c' a count, 'o' a find by id, 'l' a list, 's' a creating save, 'u' an
// updating save; status 0 stands for no answer at all. The rest is the
// answer's body. Besides not crashing: counts are never negative, ids are
// always of the store's form, and error messages hold no control characters.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cloud/CloudRules.h"
#include "platform/cloud/RemoteAnswers.h"

namespace {

using platform::remote::Answer;

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckError(const std::optional<platform::CloudError>& error) {
  if (!error) return;
  for (const char c : error->message) Check(static_cast<unsigned char>(c) >= 0x20);
}

void CheckFound(const std::optional<platform::CloudError>& error,
                const std::vector<platform::CloudObject>& found, std::size_t limit) {
  CheckError(error);
  if (error) return;
  Check(found.size() <= limit);
  for (const auto& object : found) {
    Check(object.ClassName() == "HiScore");
    if (object.ObjectId()) Check(platform::IsObjectIdForm(*object.ObjectId()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto lineEnd = input.find('\n');
  const std::string head(input.substr(0, lineEnd));
  if (head.empty()) return 0;

  Answer answer;
  answer.status = std::atoi(head.c_str() + 1);
  if (answer.status == 0)
    answer.failure = platform::CloudError{platform::CloudError::Kind::Unavailable, "no answer"};
  answer.body = lineEnd == std::string_view::npos ? "" : std::string(input.substr(lineEnd + 1));
  if (const auto space = head.find(' '); space != std::string::npos)
    answer.retryAfter = head.substr(space + 1);

  const std::string id = "0123456789abcdef0123456789abcdef";
  std::vector<platform::CloudObject> found;
  switch (head[0]) {
    case 'c': {
      std::int64_t count = 0;
      const auto error = platform::remote::ReadCount(answer, count);
      CheckError(error);
      if (!error) Check(count >= 0);
      break;
    }
    case 'o': {
      const auto error = platform::remote::ReadRecord(answer, "HiScore", id, found);
      CheckFound(error, found, 1);
      if (!error && !found.empty()) Check(found[0].ObjectId() == id);
      break;
    }
    case 'l':
      CheckFound(platform::remote::ReadRows(answer, "HiScore", 30, found), found, 30);
      break;
    case 's':
    case 'u': {
      std::string saved;
      const std::optional<std::string> sent =
          head[0] == 'u' ? std::optional<std::string>(id) : std::nullopt;
      const auto error = platform::remote::ReadSaved(answer, sent, saved);
      CheckError(error);
      if (!error) Check(platform::IsObjectIdForm(saved) && (!sent || saved == *sent));
      break;
    }
    default: break;
  }
  return 0;
}
