// The remote store's reading of the ranking server's answers, which come
// from the network and may be anything.
//
// Input: a first line naming the request and the answer's status, such as
// "l200" or "c429 7" (the number after a space is the Retry-After header):
// 'c' a count, 'o' a find by id, 'l' a list, 's' a creating save, 'u' an
// updating save; status 0 stands for no answer at all. The rest is the
// answer's body. Besides not crashing: counts are never negative, ids are
// always of the store's form, and error messages hold no control characters.
#include <httplib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>

#include "platform/cloud/CloudRules.h"
#include "platform/cloud/RemoteAnswers.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

void CheckError(const std::optional<platform::CloudError>& error) {
  if (!error) return;
  for (const char c : error->message) Check(static_cast<unsigned char>(c) >= 0x20);
}

void CheckFound(const platform::FindAnswer& answer) {
  CheckError(answer.error);
  if (answer.error) Check(answer.found.empty());
  for (const auto& object : answer.found) {
    Check(object.ClassName() == "HiScore");
    if (object.ObjectId()) Check(platform::IsObjectIdForm(*object.ObjectId()));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto lineEnd = input.find('\n');
  const std::string head(input.substr(0, lineEnd));
  const std::string body(lineEnd == std::string_view::npos ? "" : input.substr(lineEnd + 1));
  if (head.empty()) return 0;

  const int status = std::atoi(head.c_str() + 1);
  std::unique_ptr<httplib::Response> response;
  if (status != 0) {
    response = std::make_unique<httplib::Response>();
    response->status = status;
    response->body = body;
    if (const auto space = head.find(' '); space != std::string::npos)
      response->set_header("Retry-After", head.substr(space + 1));
  }
  const httplib::Result result(std::move(response), httplib::Error::Connection);

  switch (head[0]) {
    case 'c': {
      const auto answer = platform::ReadCountAnswer(result);
      CheckError(answer.error);
      Check(answer.count >= 0);
      break;
    }
    case 'o': CheckFound(platform::ReadObjectAnswer(result, "HiScore")); break;
    case 'l': CheckFound(platform::ReadListAnswer(result, "HiScore")); break;
    case 's':
    case 'u': {
      const auto answer = platform::ReadSaveAnswer(result, head[0] == 's');
      CheckError(answer.error);
      if (!answer.error) Check(platform::IsObjectIdForm(answer.newId));
      break;
    }
    default: break;
  }
  return 0;
}
