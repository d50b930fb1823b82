#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// How an address is handed to the desktop (or recorded, without one).
class LinkLauncher {
 public:
  virtual ~LinkLauncher() = default;
  virtual bool Launch(const std::string& address) = 0;
};

// Opens web addresses, but only those of a fixed list given when the game
// is built: whatever asks, nothing else can be opened. An entry of the list
// must be a plain http(s) address (printable ASCII, no spaces), so that no
// entry could pass for an option or a file of the program that opens it.
class LinkOpener {
 public:
  // Entries that are not plain addresses are left out, with a warning.
  LinkOpener(const std::vector<std::string>& allowed, LinkLauncher& launcher);

  // True when the address is on the list and was handed on.
  bool Open(std::string_view address);

  const std::vector<std::string>& Allowed() const { return allowed_; }
  static bool IsPlainWebAddress(std::string_view address);

 private:
  std::vector<std::string> allowed_;
  LinkLauncher& launcher_;
};

}  // namespace platform
