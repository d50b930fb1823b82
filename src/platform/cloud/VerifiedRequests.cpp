#include "platform/cloud/VerifiedRequests.h"

namespace platform::remote {

void VerifiedRequests::Register(std::function<void(std::optional<CloudError> error)> then) {
  transport_.Send({"POST", basePath_ + "/v1/installs", {}, {}},
                  [this, then = std::move(then)](Answer answer) mutable {
                    post_([this, answer = std::move(answer), then = std::move(then)] {
                      nlohmann::json registered;
                      if (auto error = ReadRegistration(answer, registered)) return then(error);
                      credentials_.Registered(registered);
                      if (!credentials_.Authorization())
                        return then(CloudError{CloudError::Kind::Unavailable,
                                               "the ranking server's registration cannot be read"});
                      then(std::nullopt);
                    });
                  });
}

void VerifiedRequests::SendLeadingParts(std::function<void(std::optional<Answer> refused)> then) {
  const std::optional<nlohmann::json> part = credentials_.LeadingPart();
  if (!part) return then(std::nullopt);
  const auto from = (*part)["from"];
  transport_.Send(
      {"POST", basePath_ + "/v1/installs/journal", part->dump(),
       credentials_.Authorization().value_or("")},
      [this, from, then = std::move(then)](Answer answer) mutable {
        post_([this, from, answer = std::move(answer), then = std::move(then)]() mutable {
          if (answer.failure || answer.status != 200) return then(std::move(answer));
          if (auto json = AnswerJson(answer)) credentials_.Answered(*json);
          // A server that took the part but replayed none of it would be
          // sent the same part for ever.
          const auto next = credentials_.LeadingPart();
          if (next && (*next)["from"] == from) return then(std::move(answer));
          SendLeadingParts(std::move(then));
        });
      });
}

}  // namespace platform::remote
