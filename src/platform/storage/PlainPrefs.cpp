#include "platform/storage/PlainPrefs.h"

namespace platform {
namespace {

constexpr std::initializer_list<ValueKind> Kinds = {ValueKind::Int, ValueKind::Text};

std::string Encode(const ValueMap& values) {
  return values.ToDocument(Kinds).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) +
         "\n";
}

DecodedValues Decode(std::string_view bytes) {
  auto document = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return {std::nullopt, "is not valid JSON"};
  auto values = ValueMap::FromDocument(document, Kinds);
  if (!values) return {std::nullopt, "has a layout this version does not understand"};
  return {std::move(values), {}};
}

}  // namespace

PlainPrefs::PlainPrefs(std::filesystem::path dataDir)
    : file_("preferences", dataDir / "prefs.json", dataDir / "prefs.prev") {
  file_.Prepare();
  file_.Load(Decode);
}

PlainPrefs::~PlainPrefs() {
  file_.WaitForFlushes();
  if (file_.WriteFailed()) Flush();
}

int32_t PlainPrefs::ReadInt(const std::string& key, int32_t defaultValue) const {
  return file_.Values().Int(key).value_or(defaultValue);
}

void PlainPrefs::WriteInt(const std::string& key, int32_t value) {
  file_.Set(key, StoredValue(std::in_place_type<int32_t>, value));
}

std::string PlainPrefs::ReadText(const std::string& key, const std::string& defaultValue) const {
  return file_.Values().Text(key).value_or(defaultValue);
}

void PlainPrefs::WriteText(const std::string& key, const std::string& value) {
  file_.Set(key, StoredValue(std::in_place_type<std::string>, value));
}

bool PlainPrefs::HasKey(const std::string& key) const { return file_.Values().Contains(key); }

bool PlainPrefs::Flush() { return file_.Flush(Encode); }

nlohmann::json PlainPrefs::Dump() const { return file_.Values().Dump(); }

}  // namespace platform
