#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/PlayGame.h"
#include "support/TempDir.h"

namespace testsupport {

// The built game run headless and fed one command at a time, so a test can
// look at a dump before it chooses the next command, as a player looks at
// the screen (an ad that may or may not have come up, for one). Standard
// error goes to a file, read back by Errors().
class DriverSession {
 public:
  DriverSession(const std::filesystem::path& dataDir,
                const std::vector<std::string>& extraArgs = {},
                const std::vector<std::string>& environment = {}) {
    // A game that stops early must fail the test, not kill it through a write.
    signal(SIGPIPE, SIG_IGN);
    int toGame[2], fromGame[2];
    if (pipe(toGame) != 0 || pipe(fromGame) != 0) throw std::runtime_error("no pipes");
    errPath_ = (work_.Path() / "err").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_adddup2(&files, toGame[0], 0);
    posix_spawn_file_actions_adddup2(&files, fromGame[1], 1);
    posix_spawn_file_actions_addopen(&files, 2, errPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    for (int fd : {toGame[0], toGame[1], fromGame[0], fromGame[1]})
      posix_spawn_file_actions_addclose(&files, fd);
    std::vector<std::string> args = {SOLMEA_BINARY, "--headless", "--seed",
                                     "7",           "--data-dir", dataDir.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    std::vector<std::string> env = MergedEnvironment(PinnedLocale(environment));
    std::vector<char*> envp;
    for (auto& entry : env) envp.push_back(entry.data());
    envp.push_back(nullptr);
    const int spawned =
        posix_spawn(&pid_, SOLMEA_BINARY, &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    close(toGame[0]);
    close(fromGame[1]);
    in_ = toGame[1];
    out_ = fromGame[0];
    if (spawned != 0) throw std::runtime_error("cannot start the game");
  }
  ~DriverSession() { Finish(); }
  DriverSession(const DriverSession&) = delete;
  DriverSession& operator=(const DriverSession&) = delete;

  // Sends one command line; false if the game has already stopped.
  bool Send(const std::string& command) {
    const std::string line = command + "\n";
    return in_ >= 0 && write(in_, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  }

  // Sends "dump" and reads its line. Throws (with the game's errors) if the
  // game stopped or did not answer within a minute.
  nlohmann::json Dump() {
    Send("dump");
    std::string line;
    while (true) {
      const auto newline = buffer_.find('\n');
      if (newline != std::string::npos) {
        line = buffer_.substr(0, newline);
        buffer_.erase(0, newline + 1);
        return nlohmann::json::parse(line);
      }
      pollfd ready{out_, POLLIN, 0};
      char chunk[65536];
      const ssize_t got = poll(&ready, 1, 60000) > 0 ? read(out_, chunk, sizeof chunk) : -1;
      if (got <= 0) throw std::runtime_error("the game stopped answering: " + Errors());
      buffer_.append(chunk, static_cast<std::size_t>(got));
    }
  }

  // Ends the run ("quit") and returns its exit status.
  int Finish() {
    if (pid_ <= 0) return status_;
    Send("quit");
    close(in_);
    in_ = -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = 0;
    close(out_);
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return status_;
  }

  std::string Errors() const { return ReadWholeFile(errPath_); }

 private:
  TempDir work_;
  std::string errPath_;
  pid_t pid_ = 0;
  int in_ = -1;
  int out_ = -1;
  int status_ = -1;
  std::string buffer_;
};

}  // namespace testsupport
