#pragma once

#include <map>
#include <string>

#include "platform/cloud/SaveTransfer.h"

namespace testsupport {

// The server's side of a transfer in memory, keeping its promises: a code
// restores once, for its password, and five tries lock it; every wrong case
// is the one refusal. Answers arrive at the next frame, as from a server
// that answers at once; `down` makes every request fail unsent.
class FakeSaveTransfer final : public platform::SaveTransfer {
 public:
  struct Entry {
    std::string password;
    nlohmann::json save;
    int tries = 0;
  };

  void Make(const std::string& password, const nlohmann::json& save, MakeDone done) override {
    ++requests;
    if (down) return Post([done] { done(Unreachable(), {}); });
    const std::string code = "TEST-CODE-" + std::to_string(1000 + entries.size());
    entries[code] = {password, save, 0};
    Post([done, code] { done(std::nullopt, {code, 30}); });
  }

  void Restore(const std::string& code, const std::string& password, RestoreDone done) override {
    ++requests;
    if (down) return Post([done] { done(Unreachable(), {}); });
    auto found = entries.find(code);
    const bool open = found != entries.end() && found->second.tries < 5;
    if (open) ++found->second.tries;
    if (!open || found->second.password != password) {
      return Post([done] {
        done(platform::TransferError{platform::TransferError::Kind::Refused, "refused"}, {});
      });
    }
    nlohmann::json save = found->second.save;
    entries.erase(found);
    Post([done, save] { done(std::nullopt, save); });
  }

  bool Working() const override { return false; }

  bool down = false;
  int requests = 0;
  std::map<std::string, Entry> entries;

 private:
  static platform::TransferError Unreachable() {
    return {platform::TransferError::Kind::Unavailable, "the server cannot be reached"};
  }
};

}  // namespace testsupport
