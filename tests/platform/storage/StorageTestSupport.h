#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "support/TempDir.h"

namespace platform::testing_support {

namespace fs = std::filesystem;

// A fresh, empty folder per test, removed afterwards. Warnings are switched on
// because several tests check that a problem was reported.
class StorageTest : public ::testing::Test {
 protected:
  void SetUp() override { SetLogThreshold(LogLevel::Warning); }
  void TearDown() override { SetLogThreshold(LogLevel::Info); }

  testsupport::TempDir folder_{"solmea-storage"};
  fs::path dir_ = folder_.Path();
};

inline std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

inline std::set<std::string> FileNames(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

// Files that were set aside from `name`, i.e. `<name>.bad-...`.
inline std::vector<fs::path> SetAsideCopies(const fs::path& dir, const std::string& name) {
  std::vector<fs::path> found;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().starts_with(name + ".bad-")) found.push_back(entry);
  }
  return found;
}

// Runs `body` and returns what it logged (the log goes to stderr).
inline std::string CaptureLog(const std::function<void()>& body) {
  ::testing::internal::CaptureStderr();
  body();
  return ::testing::internal::GetCapturedStderr();
}

inline bool HasWarning(const std::string& log) {
  return log.find("[warning]") != std::string::npos || log.find("[error]") != std::string::npos;
}

// Runs `body` in a forked child and returns its exit code, or -1 if it did not
// exit normally. For limits (file size) that must not touch the test process.
inline int RunInChild(const std::function<int()>& body) {
  pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace platform::testing_support
