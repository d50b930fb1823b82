/*
 * Helper programs are started with posix_spawnp and watched with waitpid, and FindProgram looks
 * for one in a search path. Wait repeats Poll until the program ends or time runs out; the first
 * Poll that sees the end stores the status, which later calls reuse.
 */
#include "platform/core/ChildProcess.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace platform {

std::optional<ChildProcess> ChildProcess::Start(const std::vector<std::string>& argv,
                                                std::string& error) {
  if (argv.empty() || argv.front().empty()) {
    error = "no program to start";
    return std::nullopt;
  }
  std::vector<char*> args;
  args.reserve(argv.size() + 1);
  // These pointers borrow argv's strings, which must stay alive until the spawn returns.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

#if defined(__EMSCRIPTEN__)
  // A page cannot start programs; the web build opens links its own way.
  error = argv.front() + ": no programs can be started from a web page";
  return std::nullopt;
#else
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
    posix_spawn_file_actions_addopen(&files, fd, "/dev/null",
                                     fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
  pid_t pid = 0;
  // The error number is the return value, not errno.
  const int result = posix_spawnp(&pid, args.front(), &files, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (result != 0) {
    error = argv.front() + ": " + std::strerror(result);
    return std::nullopt;
  }
  return ChildProcess(pid);
#endif
}

bool ChildProcess::Poll() {
  // A collected pid may be given to another process, so it is not waited for again.
  if (status_) return true;
  int status = 0;
  const pid_t done = waitpid(pid_, &status, WNOHANG);
  if (done == pid_) {
    // Exit code 3 gives 3; death by signal 9 gives 137.
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  } else if (done < 0) {
    status_ = 127;  // not ours to wait for any more
  }
  return status_.has_value();
}

std::optional<int> ChildProcess::Wait(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!Poll()) {
    // Polling comes first, so a zero timeout still looks once.
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return status_;
}

std::optional<std::string> FindProgram(std::string_view name, std::string_view searchPath) {
  if (name.empty()) return std::nullopt;
  if (name.find('/') != std::string_view::npos) {
    std::string path(name);
    if (access(path.c_str(), X_OK) == 0) return path;
    return std::nullopt;
  }
  std::string_view dirs = searchPath;
  while (true) {
    const auto colon = dirs.find(':');
    std::string dir(dirs.substr(0, colon));
    // An empty entry, as in "/bin::/usr/bin", means the current folder.
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + std::string(name);
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (colon == std::string_view::npos) return std::nullopt;
    dirs.remove_prefix(colon + 1);
  }
}

}  // namespace platform
