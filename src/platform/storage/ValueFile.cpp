#include "platform/storage/ValueFile.h"

#include <algorithm>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/DataDir.h"
#include "platform/storage/FlushWriter.h"
#include "platform/storage/FolderWriteBack.h"

namespace platform {
namespace {

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

}  // namespace

ValueFile::ValueFile(std::string label, std::filesystem::path mainPath,
                     std::filesystem::path previousPath, AtomicWriter write)
    : label_(std::move(label)),
      mainPath_(std::move(mainPath)),
      previousPath_(std::move(previousPath)),
      write_(std::move(write)) {}

ValueFile::~ValueFile() { WaitForFlushes(); }

void ValueFile::WaitForFlushes() {
  if (writer_) writer_->Drain();
}

void ValueFile::Prepare() {
  // On failure keep going in memory; Flush tries again and reports it then.
  std::string problem;
  if (EnsureFolder(&problem)) {
    RemoveLeftoverTemps(mainPath_);
  } else {
    LogWarning(label_ + ": " + problem);
  }
}

bool ValueFile::EnsureFolder(std::string* problem) const {
  try {
    EnsureDir(mainPath_.parent_path());
    return true;
  } catch (const std::filesystem::filesystem_error& e) {
    *problem = e.what();
    return false;
  }
}

void ValueFile::Load(const Decoder& decode) {
  values_ = ValueMap();
  changed_ = false;
  mainIsGood_ = false;
  // A folder where the previous copy goes would make every flush fail,
  // though a good main file means it is never read.
  std::error_code ec;
  if (std::filesystem::is_directory(std::filesystem::symlink_status(previousPath_, ec)))
    SetAsideFile(previousPath_, "is a folder, not a file");
  for (const auto& path : {mainPath_, previousPath_}) {
    if (!Exists(path)) continue;
    std::string problem;
    auto bytes = ReadWholeFile(path, MaxStoreFileBytes, &problem);
    DecodedValues decoded = bytes ? decode(*bytes) : DecodedValues{std::nullopt, problem};
    if (decoded.values) {
      values_ = std::move(*decoded.values);
      mainIsGood_ = path == mainPath_;
      return;
    }
    SetAsideFile(path, decoded.problem);
  }
}

bool ValueFile::HasFiles() const { return Exists(mainPath_) || Exists(previousPath_); }

void ValueFile::SetAsideAll(std::string_view reason) {
  for (const auto& path : {mainPath_, previousPath_}) {
    if (Exists(path)) SetAsideFile(path, reason);
  }
  mainIsGood_ = false;
}

bool ValueFile::Flush(const Encoder& encode, const Prerequisite& first) {
  if (!HasUnsavedChanges()) return true;
  // Encoded here, so the writer never reads values the game is changing.
  std::string bytes = encode(values_);
  nlohmann::json told = watcher_ ? values_.Dump() : nlohmann::json();
  changed_ = false;
  if (!writer_) {
    if (Write(bytes, first, told)) return true;
    changed_ = true;
    return false;
  }
  ++inFlight_;
  Tell(FlushStep::Queued, told);
  writer_->Post([this, bytes = std::move(bytes), first, told = std::move(told)] {
    Write(bytes, first, told);
    --inFlight_;
    std::lock_guard lock(wakeMutex_);
    if (wake_) wake_();
  });
  return true;
}

void ValueFile::SetWake(std::function<void()> wake) {
  std::lock_guard lock(wakeMutex_);
  wake_ = std::move(wake);
}

bool ValueFile::Failing() const {
  return failing_ || FolderWriteBackFailing(mainPath_.parent_path());
}

bool ValueFile::DueForRetry(float elapsedSeconds) {
  if (!failing_) {
    retryWait_ = FirstRetryWait;
    sinceRetry_ = 0.0f;
    return false;
  }
  if (inFlight_ > 0) return false;
  sinceRetry_ += elapsedSeconds;
  if (sinceRetry_ < retryWait_) return false;
  sinceRetry_ = 0.0f;
  retryWait_ = std::min(retryWait_ * 2.0f, LongestRetryWait);
  return true;
}

bool ValueFile::Write(const std::string& bytes, const Prerequisite& first,
                      const nlohmann::json& told) {
  std::string problem;
  if (!EnsureFolder(&problem) || (first && !first(&problem))) {
    FlushFailed(problem);
    failing_ = true;
    Tell(FlushStep::Failed, told);
    return false;
  }
  std::optional<std::filesystem::path> keep;
  if (mainIsGood_) {
    keep = previousPath_;
  } else if (Exists(mainPath_)) {
    // A damaged main file is still here (setting it aside failed at load); try once
    // more rather than writing over it.
    SetAsideFile(mainPath_, "was damaged at load");
    if (Exists(mainPath_)) {
      failing_ = true;
      Tell(FlushStep::Failed, told);
      return false;
    }
  }
  Tell(FlushStep::Writing, told);
  FileResult result = write_(mainPath_, bytes, keep);
  if (!result.ok) {
    FlushFailed(result.error);
    failing_ = true;
    Tell(FlushStep::Failed, told);
    return false;
  }
  mainIsGood_ = true;
  if (failing_.exchange(false)) LogInfo(label_ + ": saved again after a write that had failed");
  Tell(FlushStep::Written, told);
  return true;
}

bool ValueFile::FlushFailed(std::string_view reason) const {
  LogWarning(label_ + ": could not save, keeping the last saved state: " + std::string(reason));
  return false;
}

void ValueFile::Set(const std::string& key, StoredValue value) {
  if (values_.Set(key, std::move(value))) changed_ = true;
}

void ValueFile::ReplaceAll(ValueMap values) {
  if (values == values_) return;
  values_ = std::move(values);
  changed_ = true;
}

void ValueFile::Tell(FlushStep step, const nlohmann::json& values) const {
  if (watcher_) watcher_(step, values);
}

void ValueFile::SetAsideFile(const std::filesystem::path& path, std::string_view reason) {
  std::string error;
  auto moved = SetAside(path, &error);
  std::string line = label_ + ": " + path.string() + " " + std::string(reason);
  line += moved ? "; set aside as " + moved->filename().string() : "; " + error;
  LogWarning(line);
}

}  // namespace platform
