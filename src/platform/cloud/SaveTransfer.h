#pragma once

#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/cloud/MainThreadAnswers.h"

namespace platform {

// Why a transfer did not happen, in the kinds the player is told apart.
struct TransferError {
  enum class Kind {
    Unavailable,   // the server cannot be reached or answered nothing of ours
    Refused,       // the code and the password restore nothing (one answer for every case)
    TooManyTries,  // this address has failed too often; later
    Invalid,       // the server would not take what was sent (a password out of bounds)
  };
  Kind kind;
  std::string message;  // for the log: never holds the code or the password
};

// A save carried between installs: Make keeps the save's values on the
// server under a new code and the player's password, Restore brings them
// back once for the right code and password. Like the cloud store, every
// operation answers later, on the main thread, when the engine's frame
// calls DeliverCallbacks.
class SaveTransfer : public MainThreadAnswers {
 public:
  struct Code {
    std::string code;  // grouped as it is to be written down
    int expiresInDays = 0;
  };
  using MakeDone = std::function<void(const std::optional<TransferError>& error, Code code)>;
  // What a restore gives back: the save's document, and from a server that
  // verifies saves the install that takes the progress over (its id, key and
  // seed secret, as a registration's answer), else null.
  struct Restored {
    Restored(nlohmann::json savedValues = {}, nlohmann::json handedInstall = nullptr)
        : save(std::move(savedValues)), install(std::move(handedInstall)) {}
    nlohmann::json save;
    nlohmann::json install;
  };
  using RestoreDone =
      std::function<void(const std::optional<TransferError>& error, Restored restored)>;

  SaveTransfer() = default;
  virtual ~SaveTransfer() = default;
  SaveTransfer(const SaveTransfer&) = delete;
  SaveTransfer& operator=(const SaveTransfer&) = delete;

  virtual void Make(const std::string& password, const nlohmann::json& save, MakeDone done) = 0;
  virtual void Restore(const std::string& code, const std::string& password, RestoreDone done) = 0;
  // Requests are on their way, their answers not yet arrived.
  virtual bool Working() const = 0;
};

}  // namespace platform
