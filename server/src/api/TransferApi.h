#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <semaphore>
#include <string>

#include "api/FailedTries.h"
#include "core/SummarisedLog.h"
#include "http/HttpMessage.h"
#include "store/ScoreStore.h"
#include "store/TransferStore.h"
#include "verify/VerifiedApi.h"

namespace rankserver {

// How far transfers go: the largest save, the tries, how long a code lasts.
struct TransferLimits {
  // The whole request body of a new code; a save of the game is a few
  // hundred bytes, so this leaves room for far more progress than there is.
  std::size_t maxBodyBytes = 64 * 1024;
  int maxTriesPerCode = 5;
  int maxFailuresPerAddress = 20;
  std::chrono::seconds failureWindow = std::chrono::hours(1);
  std::chrono::seconds lifetime = std::chrono::hours(24 * 30);
};

// The save transfers of docs/transfer-codes.md: POST /v1/saves keeps a save
// under a new code and the player's password, POST /v1/saves/restore gives
// it back once for the right code and password. Every wrong case (a code
// that is not one, unknown, spent, expired or locked, a wrong password)
// answers the same refusal, after the same slow check. Neither the code nor
// the password nor the save is ever logged; they travel only in bodies.
// With --verified-scores (`verified`) a code is made by a registered install
// with its journal: the code carries the progress the server replayed and
// the install's records, and the restore hands them to a new install.
class TransferApi final {
 public:
  // Unix seconds: codes expire by the calendar, not by the process's clock.
  using Clock = std::function<std::int64_t()>;

  explicit TransferApi(TransferStore& store, TransferLimits limits = {}, Clock clock = {},
                       FailedTries::Clock triesClock = std::chrono::steady_clock::now,
                       VerifiedApi* verified = nullptr);

  static bool Owns(const std::string& path);
  // The paths whose bodies may be as large as the limits allow.
  std::vector<std::pair<std::string, std::size_t>> LargerBodies() const;
  // A request to one of the paths Owns; the request limit has admitted it.
  HttpAnswer Handle(const HttpRequest& request);

 private:
  HttpAnswer Make(const HttpRequest& request);
  HttpAnswer Restore(const HttpRequest& request);
  HttpAnswer Refusal(const std::string& clientAddress);
  // The password's slow hash and check, a few at a time.
  template <class Hash>
  auto OneOfFewHashes(Hash&& hash);
  std::string HashPassword(const std::string& password);
  bool PasswordMatches(const std::string& hash, const std::string& password);

  TransferStore& store_;
  TransferLimits limits_;
  VerifiedApi* verified_;
  Clock clock_;
  FailedTries failures_;
  // Each hash holds 16 MiB while it runs: no more at once than there are
  // cores to run them, so a flood of restores cannot take the memory.
  std::counting_semaphore<1024> hashing_;
  // The hash checked when there is no code, so that an unknown code takes
  // as long to refuse as a wrong password.
  std::string decoyHash_;
  SummarisedLog log_{std::chrono::minutes(1)};
};

}  // namespace rankserver
