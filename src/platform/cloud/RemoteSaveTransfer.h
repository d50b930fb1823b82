#pragma once

#include <memory>
#include <string>

#include "platform/cloud/RemoteTransport.h"
#include "platform/cloud/SaveCredentials.h"
#include "platform/cloud/SaveTransfer.h"
#include "platform/cloud/VerifiedRequests.h"

namespace platform {

// The save transfer as a client of the ranking server's /v1/saves
// (docs/transfer-codes.md), through a transport of its own to the same
// server as the ranking's, so a slow restore never holds up the board.
// Code and password travel only in request bodies and are never logged;
// every answer is checked before it is delivered.
class RemoteSaveTransfer final : public SaveTransfer {
 public:
  // url as RemoteCloudStore takes it; throws std::invalid_argument otherwise.
  // With credentials, a server that verifies saves is sent the install's
  // journal with a new code (and the install registers first if need be).
  RemoteSaveTransfer(const std::string& url, remote::Timeouts timeouts,
                     SaveCredentials* credentials = nullptr);
  ~RemoteSaveTransfer() override;

  void Make(const std::string& password, const nlohmann::json& save, MakeDone done) override;
  void Restore(const std::string& code, const std::string& password, RestoreDone done) override;
  bool Working() const override;

 private:
  void MakeAs(const std::string& password, const nlohmann::json& save, MakeDone done,
              bool verified);

  std::string basePath_;
  SaveCredentials* credentials_ = nullptr;
  std::unique_ptr<remote::VerifiedRequests> verified_;
  // Last: it may still be answering while it closes, into the queue above.
  std::unique_ptr<remote::Transport> transport_;
};

}  // namespace platform
