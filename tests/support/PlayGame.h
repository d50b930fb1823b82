#pragma once

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace testsupport {

// What one headless run of the built game left: its exit status, its output
// and every `dump` it printed, in order.
struct PlayResult {
  int status = -1;
  std::string out;
  std::string err;
  std::vector<nlohmann::json> dumps;
};

struct PlayOptions {
  std::string seed = "7";
  // NAME=VALUE entries that replace or add to the test's own environment,
  // such as the device language (Japanese unless given).
  std::vector<std::string> environment{};
  // Non-empty: the run draws on the window's renderer without a display
  // and writes its last frame here, instead of running headless.
  std::filesystem::path screenshot{};
  // Further command-line arguments.
  std::vector<std::string> arguments{};
  // A run still going after this long is killed and reported as hung
  // (status -2), so a test of something that must not hang fails instead.
  std::chrono::seconds deadline{0};  // 0: no limit
  // False for runs that print text, not dumps (--help, --version).
  bool outputIsDumps = true;
};

// Waits for the child; with a deadline, kills it once that has passed.
inline int WaitForRun(pid_t pid, std::chrono::seconds deadline) {
  int status = 0;
  if (deadline.count() == 0) {
    waitpid(pid, &status, 0);
  } else {
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -2;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The test's environment with the given entries put in place of their names.
inline std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides) {
  std::vector<std::string> merged;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    const std::string name = text.substr(0, text.find('='));
    bool replaced = false;
    for (const std::string& o : overrides) replaced |= o.substr(0, o.find('=')) == name;
    if (!replaced) merged.push_back(text);
  }
  merged.insert(merged.end(), overrides.begin(), overrides.end());
  return merged;
}

// The locale variables a run of the game gets: Japanese unless the test
// says otherwise, whatever the machine's locale, then the test's entries.
inline std::vector<std::string> PinnedLocale(const std::vector<std::string>& overrides) {
  std::vector<std::string> settings;
  for (const char* fixed : {"LC_ALL=", "LC_MESSAGES=", "LC_NUMERIC=", "LANG=ja_JP.UTF-8"}) {
    const std::string name = std::string(fixed).substr(0, std::string(fixed).find('='));
    bool given = false;
    for (const std::string& o : overrides) given |= o.substr(0, o.find('=')) == name;
    if (!given) settings.emplace_back(fixed);
  }
  settings.insert(settings.end(), overrides.begin(), overrides.end());
  return settings;
}

// Runs the game headless on a data folder with the script given as text, as
// people and tools do.
inline PlayResult Play(const std::filesystem::path& dataDir, const std::string& script,
                       const PlayOptions& options = {}) {
  TempDir work;
  const auto scriptPath = work.Path() / "play.txt";
  std::ofstream(scriptPath) << script;
  const std::string out = (work.Path() / "out").string(), err = (work.Path() / "err").string();

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<std::string> args = {SOLMEA_BINARY,    "--seed",   options.seed,       "--data-dir",
                                   dataDir.string(), "--script", scriptPath.string()};
  if (options.screenshot.empty())
    args.insert(args.begin() + 1, "--headless");
  else
    args.insert(args.begin() + 1, {"--screenshot", options.screenshot.string()});
  args.insert(args.end(), options.arguments.begin(), options.arguments.end());
  std::vector<char*> argv;
  for (auto& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment = MergedEnvironment(PinnedLocale(options.environment));
  std::vector<char*> envp;
  for (auto& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);

  pid_t pid = 0;
  PlayResult run;
  if (posix_spawn(&pid, SOLMEA_BINARY, &files, nullptr, argv.data(), envp.data()) == 0)
    run.status = WaitForRun(pid, options.deadline);
  posix_spawn_file_actions_destroy(&files);
  run.out = ReadWholeFile(out);
  run.err = ReadWholeFile(err);
  std::istringstream lines(options.outputIsDumps ? run.out : "");
  for (std::string line; std::getline(lines, line);)
    run.dumps.push_back(nlohmann::json::parse(line));
  return run;
}

}  // namespace testsupport
