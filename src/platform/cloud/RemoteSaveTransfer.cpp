#include "platform/cloud/RemoteSaveTransfer.h"

#include <stdexcept>

#include "platform/cloud/RemoteCloudStore.h"

namespace platform {
namespace {

using nlohmann::json;

// The answer's body as an object, or none.
std::optional<json> BodyObject(const remote::Answer& answer) {
  auto body = json::parse(answer.body, nullptr, false);
  if (!body.is_object()) return std::nullopt;
  return body;
}

// What a request that did not succeed comes to; the server's own words
// are not repeated (they are for people reading its API, not the player).
TransferError TransferErrorOf(const remote::Answer& answer) {
  using Kind = TransferError::Kind;
  if (answer.failure) return {Kind::Unavailable, answer.failure->message};
  switch (answer.status) {
    case 403: return {Kind::Refused, "the server restores nothing for this code and password"};
    case 429: return {Kind::TooManyTries, "too many tries from here; the server says to wait"};
    case 400:
    case 413:
      return {Kind::Invalid,
              "the server would not take the request (HTTP " + std::to_string(answer.status) + ")"};
    default:
      return {Kind::Unavailable,
              "the transfer server answered HTTP " + std::to_string(answer.status)};
  }
}

TransferError Unreadable() {
  return {TransferError::Kind::Unavailable,
          "the transfer server sent an answer that cannot be read"};
}

}  // namespace

RemoteSaveTransfer::RemoteSaveTransfer(const std::string& url, remote::Timeouts timeouts,
                                       SaveCredentials* credentials)
    : credentials_(credentials) {
  if (!RemoteCloudStore::IsServerUrl(url))
    throw std::invalid_argument("the ranking server address must look like http://host:port");
  // scheme://authority, then the base path, as the ranking's store splits it.
  const auto authority = url.find("://") + 3;
  const auto slash = url.find('/', authority);
  const std::string origin = url.substr(0, slash);
  basePath_ = slash == std::string::npos ? "" : url.substr(slash);
  if (basePath_.ends_with('/')) basePath_.pop_back();
  transport_ = remote::MakeTransport(origin, timeouts);
  if (credentials_)
    verified_ = std::make_unique<remote::VerifiedRequests>(
        *transport_, basePath_, *credentials_,
        [this](std::function<void()> callback) { Post(std::move(callback)); });
}

RemoteSaveTransfer::~RemoteSaveTransfer() = default;

bool RemoteSaveTransfer::Working() const { return transport_->Working(); }

void RemoteSaveTransfer::Make(const std::string& password, const json& save, MakeDone done) {
  // As a save to the ranking: an install not yet registered sends plainly,
  // and one that verifies answers 401 and is registered with.
  MakeAs(password, save, std::move(done), credentials_ && credentials_->Authorization());
}

void RemoteSaveTransfer::MakeAs(const std::string& password, const json& save, MakeDone done,
                                bool verified) {
  if (verified && credentials_->LeadingPart()) {
    verified_->SendLeadingParts(
        [this, password, save, done = std::move(done)](std::optional<remote::Answer> refused) {
          if (refused) return done(TransferErrorOf(*refused), {});
          MakeAs(password, save, done, true);
        });
    return;
  }
  json request{{"password", password}, {"save", save}};
  std::string authorization;
  if (verified) {
    // The journal goes with the code: the server's replay then stands at
    // this save, and the code carries the server's progress of it.
    request.update(credentials_->SaveExtras());
    authorization = credentials_->Authorization().value_or("");
  }
  std::string body;
  try {
    body = request.dump();
  } catch (const json::type_error&) {
    Post([done = std::move(done)] {
      done(TransferError{TransferError::Kind::Invalid, "the password is not valid UTF-8"}, {});
    });
    return;
  }
  transport_->Send(
      {"POST", basePath_ + "/v1/saves", std::move(body), std::move(authorization)},
      [this, password, save, verified, done = std::move(done)](remote::Answer answer) mutable {
        Post([this, password, save, verified, done = std::move(done),
              answer = std::move(answer)]() mutable {
          if (!verified && credentials_ && !answer.failure && answer.status == 401) {
            verified_->Register([this, password, save,
                                 done](const std::optional<CloudError>& error) {
              if (error)
                return done(TransferError{TransferError::Kind::Unavailable, error->message}, {});
              MakeAs(password, save, done, true);
            });
            return;
          }
          const auto body = BodyObject(answer);
          if (verified && body) credentials_->Answered(*body);
          if (answer.failure || answer.status != 201) return done(TransferErrorOf(answer), {});
          if (!body || !(*body)["code"].is_string() ||
              !(*body)["expiresInDays"].is_number_integer() ||
              (*body)["code"].get<std::string>().size() > 32)
            return done(Unreadable(), {});
          done(std::nullopt, Code{(*body)["code"], (*body)["expiresInDays"]});
        });
      });
}

void RemoteSaveTransfer::Restore(const std::string& code, const std::string& password,
                                 RestoreDone done) {
  std::string body;
  try {
    body = json{{"code", code}, {"password", password}}.dump();
  } catch (const json::type_error&) {
    // Text that is not UTF-8 is no code and no password the server made.
    Post([done = std::move(done)] {
      done(TransferError{TransferError::Kind::Refused, "the code or password is not UTF-8"}, {});
    });
    return;
  }
  transport_->Send(
      {"POST", basePath_ + "/v1/saves/restore", std::move(body), {}},
      [this, done = std::move(done)](remote::Answer answer) mutable {
        std::optional<TransferError> error;
        Restored restored;
        auto body = BodyObject(answer);
        if (answer.failure || answer.status != 200) {
          error = TransferErrorOf(answer);
        } else if (!body || !(*body)["save"].is_object()) {
          error = Unreadable();
        } else {
          restored.save = std::move((*body)["save"]);
          // The install a verifying server hands on; checked by its reader.
          if (body->contains("install")) restored.install = (*body)["install"];
        }
        Post([done = std::move(done), error, restored = std::move(restored)]() mutable {
          done(error, std::move(restored));
        });
      });
}

}  // namespace platform
