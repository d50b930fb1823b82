// The readers of the bytes that the save store and the preferences find on
// disk. Three layers, each from the same input:
//  - the value document parser on its own, for both stores' kinds: what it
//    accepts must write back as the same values;
//  - the preferences loading prefs.json holding the input;
//  - the save store loading save.dat holding the input, once as it stands
//    (almost always refused by the signature check) and once signed with
//    this install's key, so the bytes reach the parser below the check.
// Whatever a store loaded must come back unchanged after a flush and a
// fresh load.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/storage/InstallKey.h"
#include "platform/storage/PlainPrefs.h"
#include "platform/storage/SaveStore.h"
#include "platform/storage/ValueMap.h"
#include "support/TempDir.h"

namespace {

using platform::ValueKind;

void Check(bool condition) {
  if (!condition) std::abort();
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  Check(file.good());
}

void ParseDocument(std::string_view bytes, std::initializer_list<ValueKind> kinds) {
  const auto document = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  const auto values = platform::ValueMap::FromDocument(document, kinds);
  if (!values) return;
  const auto again = platform::ValueMap::FromDocument(values->ToDocument(kinds), kinds);
  Check(again && again->Dump() == values->Dump());
}

// A data folder whose install key is made once, so that inputs can be signed.
struct Folder {
  // Removes everything but the key, so each input starts from a bare install.
  void ClearButKey() const {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path(), error))
      if (entry.path().filename() != "install.key")
        std::filesystem::remove_all(entry.path(), error);
  }

  Folder() {
    platform::SaveStore store(folder.Path());
    store.WriteFlag("made", true);
    Check(store.Flush());
    Check(key.Load() == platform::InstallKey::State::Loaded);
  }
  testsupport::TempDir folder{"solmea-fuzz", testsupport::TempDir::Place::InMemory};
  platform::InstallKey key{folder.Path() / "install.key"};
};

void LoadPrefs(const Folder& f, std::string_view bytes) {
  f.ClearButKey();
  WriteFile(f.folder.Path() / "prefs.json", bytes);
  nlohmann::json loaded;
  {
    platform::PlainPrefs prefs(f.folder.Path());
    loaded = prefs.Dump();
    prefs.WriteInt("fuzz.marker", 1);
    Check(prefs.Flush());
  }
  loaded["fuzz.marker"] = 1;
  Check(platform::PlainPrefs(f.folder.Path()).Dump() == loaded);
}

void LoadSave(const Folder& f, const std::string& bytes) {
  f.ClearButKey();
  WriteFile(f.folder.Path() / "save.dat", bytes);
  nlohmann::json loaded;
  {
    platform::SaveStore save(f.folder.Path());
    loaded = save.Dump();
    save.WriteFlag("fuzz.marker", true);
    Check(save.Flush());
  }
  loaded["fuzz.marker"] = true;
  Check(platform::SaveStore(f.folder.Path()).Dump() == loaded);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  platform::SetLogThreshold(platform::LogLevel::Error);
  static Folder folder;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  ParseDocument(bytes, {ValueKind::Int, ValueKind::Flag});
  ParseDocument(bytes, {ValueKind::Int, ValueKind::Text});
  LoadPrefs(folder, bytes);
  LoadSave(folder, bytes);
  // A signed save holds one line of JSON; the input is that line.
  if (bytes.find('\n') == std::string::npos)
    LoadSave(folder, bytes + "\n" + folder.key.Sign(bytes) + "\n");
  return 0;
}
