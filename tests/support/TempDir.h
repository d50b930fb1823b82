#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>

namespace testsupport {

// A fresh folder, removed with the object: under the system temp folder, or
// with Place::InMemory under /dev/shm where the machine has a writable one.
// The stores sync every file they write, which costs nothing in memory, and
// a killed process still leaves there what it had handed to the kernel.
class TempDir {
 public:
  enum class Place { System, InMemory };

  explicit TempDir(std::string_view prefix = "solmea-test", Place place = Place::System) {
    std::string pattern = (Base(place) / (std::string(prefix) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder " + pattern);
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }

 private:
  static std::filesystem::path Base(Place place) {
    const std::filesystem::path shm = "/dev/shm";
    std::error_code error;
    if (place == Place::InMemory && std::filesystem::is_directory(shm, error) &&
        access(shm.c_str(), W_OK) == 0)
      return shm;
    return std::filesystem::temp_directory_path();
  }

  std::filesystem::path path_;
};

}  // namespace testsupport
