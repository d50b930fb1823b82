#include "services/TransferSnapshot.h"

#include <string>
#include <string_view>

#include "platform/cloud/CloudRules.h"
#include "platform/storage/PlainPrefs.h"
#include "platform/storage/SaveStore.h"

namespace services::TransferSnapshot {
namespace {

constexpr std::string_view RecordPrefix = "board_";
constexpr std::size_t MaxRecordKey = 128;

bool IsRecordKey(std::string_view key) {
  return key.starts_with(RecordPrefix) && key.size() <= MaxRecordKey;
}

// A kept record id: none (the empty text) or an id of the board's form.
bool IsRecordValue(const nlohmann::json& value) {
  if (!value.is_string()) return false;
  const auto& id = value.get_ref<const std::string&>();
  return id.empty() || platform::IsObjectIdForm(id);
}

}  // namespace

nlohmann::json Take(const platform::SaveStore& save, const platform::PlainPrefs& prefs) {
  nlohmann::json records = nlohmann::json::object();
  const nlohmann::json kept = prefs.Dump();
  for (const auto& [key, value] : kept.items())
    if (IsRecordKey(key) && IsRecordValue(value)) records[key] = value;
  return {{"save", save.Document()}, {"records", std::move(records)}};
}

bool Apply(const nlohmann::json& snapshot, platform::SaveStore& save, platform::PlainPrefs& prefs) {
  if (!snapshot.is_object() || snapshot.size() != 2 || !snapshot.contains("save") ||
      !snapshot.contains("records") || !snapshot["records"].is_object())
    return false;
  const auto& records = snapshot["records"];
  for (const auto& [key, value] : records.items())
    if (!IsRecordKey(key) || !IsRecordValue(value)) return false;
  if (!save.Replace(snapshot["save"])) return false;
  // A record this install kept that the snapshot does not know is let go,
  // as no code deletes a key: the empty text is no record.
  const nlohmann::json kept = prefs.Dump();
  for (const auto& [key, value] : kept.items())
    if (IsRecordKey(key) && !records.contains(key)) prefs.WriteText(key, "");
  for (const auto& [key, value] : records.items()) prefs.WriteText(key, value.get<std::string>());
  return true;
}

}  // namespace services::TransferSnapshot
