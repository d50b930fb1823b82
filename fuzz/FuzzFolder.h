#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace fuzzsupport {

// A fresh folder for one fuzzing process, removed when it ends. It lies in
// /dev/shm where there is one: the stores sync every file they write, and
// in memory that costs nothing, so the fuzzer keeps its pace.
class FuzzFolder {
 public:
  FuzzFolder() {
    std::error_code error;
    const std::filesystem::path shm = "/dev/shm";
    const auto base =
        std::filesystem::is_directory(shm, error) ? shm : std::filesystem::temp_directory_path();
    std::string pattern = (base / "solmea-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) abort();
    path_ = pattern;
  }
  ~FuzzFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  FuzzFolder(const FuzzFolder&) = delete;
  FuzzFolder& operator=(const FuzzFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }

  // Removes everything in the folder but the named file.
  void ClearExcept(const std::string& keep) const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(path_, error))
      if (entry.path().filename() != keep) std::filesystem::remove_all(entry.path(), error);
  }

 private:
  std::filesystem::path path_;
};

}  // namespace fuzzsupport
