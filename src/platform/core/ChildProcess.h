#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A helper program started the safe way: a fixed argument list handed
// straight to the program, never through a shell, so no argument can turn
// into a command. Its standard streams go to /dev/null, so nothing it prints
// mixes with the game's own output (the headless driver's JSON, for one).
class ChildProcess {
 public:
  // Starts argv[0], looked up on PATH unless it holds a '/'. Empty when it
  // could not be started; `error` then says why.
  static std::optional<ChildProcess> Start(const std::vector<std::string>& argv,
                                           std::string& error);

  // Waits up to `timeout` for the program to end: its exit status (128 + the
  // signal for a killed one), or nothing if it is still running.
  std::optional<int> Wait(std::chrono::milliseconds timeout);
  // Collects the program's end if it has come; true once it has ended.
  bool Poll();

  pid_t Pid() const { return pid_; }

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}

  pid_t pid_;
  std::optional<int> status_;
};

// The full path of a program in the folders of `searchPath` (PATH's form,
// as `main` read it), or the name itself when it holds a '/', if it is there
// and executable.
std::optional<std::string> FindProgram(std::string_view name, std::string_view searchPath);

}  // namespace platform
