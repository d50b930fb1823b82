#include "platform/storage/SaveStore.h"

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

namespace platform {
namespace {

constexpr std::initializer_list<ValueKind> Kinds = {ValueKind::Int, ValueKind::Flag};

std::string Encode(const ValueMap& values, const InstallKey& key) {
  std::string body =
      values.ToDocument(Kinds).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string bytes = body;
  bytes += '\n';
  bytes += key.Sign(body);
  bytes += '\n';
  return bytes;
}

DecodedValues Decode(std::string_view bytes, const InstallKey& key) {
  // Check the signature before parsing anything, so that only bytes this install
  // wrote ever reach the JSON parser.
  if (bytes.size() < InstallKey::SignatureHexSize + 2 || bytes.back() != '\n') {
    return {std::nullopt, "is truncated or not a save"};
  }
  bytes.remove_suffix(1);
  std::size_t split = bytes.size() - InstallKey::SignatureHexSize - 1;
  if (bytes[split] != '\n') return {std::nullopt, "is truncated or not a save"};
  std::string_view body = bytes.substr(0, split);
  if (!key.Verify(body, bytes.substr(split + 1))) {
    return {std::nullopt, "failed its integrity check (edited, damaged or from another install)"};
  }
  auto document = nlohmann::json::parse(body, nullptr, /*allow_exceptions=*/false);
  auto values = ValueMap::FromDocument(document, Kinds);
  if (!values) return {std::nullopt, "has a layout this version does not understand"};
  return {std::move(values), {}};
}

}  // namespace

SaveStore::SaveStore(std::filesystem::path dataDir, AtomicWriter write)
    : key_(std::make_unique<InstallKey>(dataDir / "install.key")),
      file_("save", dataDir / "save.dat", dataDir / "save.prev", std::move(write)) {
  file_.Prepare();
  RemoveLeftoverTemps(key_->Path());
  InstallKey::State keyState = key_->Load();
  if (keyState != InstallKey::State::Loaded) {
    if (keyState == InstallKey::State::Damaged) {
      std::string error;
      auto moved = SetAside(key_->Path(), &error);
      LogWarning("save: " + key_->Path().string() + " is damaged; " +
                 (moved ? "set aside as " + moved->filename().string() : error));
    }
    if (file_.HasFiles()) file_.SetAsideAll("cannot be checked without its install key");
  }
  file_.Load([this](std::string_view bytes) { return Decode(bytes, *key_); });
}

SaveStore::~SaveStore() {
  file_.WaitForFlushes();
  if (file_.WriteFailed()) Flush();
}

int32_t SaveStore::ReadInt(const std::string& key, int32_t defaultValue) const {
  return file_.Values().Int(key).value_or(defaultValue);
}

void SaveStore::WriteInt(const std::string& key, int32_t value) {
  file_.Set(key, StoredValue(std::in_place_type<int32_t>, value));
}

bool SaveStore::ReadFlag(const std::string& key, bool defaultValue) const {
  return file_.Values().Flag(key).value_or(defaultValue);
}

void SaveStore::WriteFlag(const std::string& key, bool value) {
  file_.Set(key, StoredValue(std::in_place_type<bool>, value));
}

bool SaveStore::Flush() {
  if (first_) first_();
  // The key must be on disk before any save signed with it, or a crash in between
  // would leave a save that can never be checked.
  return file_.Flush([this](const ValueMap& values) { return Encode(values, *key_); },
                     [this](std::string* problem) { return key_->Store(problem); });
}

nlohmann::json SaveStore::Dump() const { return file_.Values().Dump(); }

nlohmann::json SaveStore::Document() const { return file_.Values().ToDocument(Kinds); }

bool SaveStore::Replace(const nlohmann::json& document) {
  auto values = ValueMap::FromDocument(document, Kinds);
  if (!values) return false;
  file_.ReplaceAll(std::move(*values));
  return true;
}

}  // namespace platform
