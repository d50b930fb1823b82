#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace rankserver::testing {

// The built solmea-ranking-server run as its own process, its standard
// output read for the "listening on" line and its log kept in a file.
class ServerProcess final {
 public:
#ifdef SOLMEA_RANKING_SERVER
  ServerProcess(std::vector<std::string> args, const std::filesystem::path& logFile)
      : ServerProcess(SOLMEA_RANKING_SERVER, std::move(args), logFile) {}
#endif
  ServerProcess(const std::filesystem::path& binary, std::vector<std::string> args,
                const std::filesystem::path& logFile) {
    args.insert(args.begin(), binary.string());
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int out[2];
    EXPECT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, logFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    output_ = fdopen(out[0], "r");
  }
  ~ServerProcess() {
    if (pid_ > 0) Stop(SIGKILL);
    if (output_) fclose(output_);
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // The next line of its output; empty when the server ended.
  std::string NextLine() {
    char line[256] = {};
    return fgets(line, sizeof line, output_) ? line : "";
  }

  // The port from the first line of output, or -1 when the server ended.
  int Port() {
    const std::string text = NextLine();
    if (text.empty()) return -1;
    return std::stoi(text.substr(text.rfind(':') + 1));
  }

  pid_t Pid() const { return pid_; }

  // Signals the server and returns its exit status.
  int Stop(int signal) {
    kill(pid_, signal);
    return Wait();
  }

  int Wait() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  FILE* output_ = nullptr;
};

}  // namespace rankserver::testing
