#include "services/JournalRecorder.h"

#include <sodium.h>

#include <algorithm>
#include <charconv>

#include "platform/storage/FlushWriter.h"

namespace services {
namespace {

constexpr std::initializer_list<platform::ValueKind> Kinds = {platform::ValueKind::Int,
                                                              platform::ValueKind::Text};

JournalRecorder* running = nullptr;

std::string Hex(const std::uint8_t* bytes, std::size_t size) {
  std::string text(size * 2 + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), bytes, size);
  text.pop_back();
  return text;
}

std::optional<std::uint64_t> Number(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::uint64_t value = 0;
  const auto [rest, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  if (error != std::errc() || rest != text->data() + text->size()) return std::nullopt;
  return value;
}

platform::DecodedValues Decode(std::string_view bytes) {
  auto document = nlohmann::json::parse(bytes, nullptr, /*allow_exceptions=*/false);
  if (document.is_discarded()) return {std::nullopt, "is not valid JSON"};
  auto values = platform::ValueMap::FromDocument(document, Kinds);
  if (!values) return {std::nullopt, "has a layout this version does not understand"};
  return {std::move(values), {}};
}

std::string Encode(const platform::ValueMap& values) {
  return values.ToDocument(Kinds).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
         "\n";
}

}  // namespace

JournalRecorder::JournalRecorder(const std::filesystem::path& dataDir)
    : file_("journal", dataDir / "journal.dat", dataDir / "journal.prev") {
  file_.Prepare();
  file_.Load(Decode);
  const platform::ValueMap& values = file_.Values();
  if (auto events = values.Text("events"))
    if (auto bytes = rules::JournalBytes(*events))
      journal_ = rules::JournalBuilder(std::move(*bytes));
  from_ = Number(values.Text("from")).value_or(0);
  cursor_.seededBattles = Number(values.Text("seededBattles")).value_or(0);
  const auto id = values.Text("installId");
  const auto key = values.Text("installKey");
  const auto secret = values.Text("seedSecret");
  InstallIdentity identity;
  std::size_t length = 0;
  if (id && key && secret &&
      sodium_hex2bin(identity.seedSecret.data(), identity.seedSecret.size(), secret->data(),
                     secret->size(), nullptr, &length, nullptr) == 0 &&
      length == identity.seedSecret.size()) {
    identity.installId = *id;
    identity.installKey = *key;
    identity_ = std::move(identity);
  }
}

void JournalRecorder::Flush() {
  file_.Set("events", rules::JournalText(journal_.Bytes()));
  file_.Set("from", std::to_string(from_));
  file_.Set("seededBattles", std::to_string(cursor_.seededBattles));
  if (identity_) {
    file_.Set("installId", identity_->installId);
    file_.Set("installKey", identity_->installKey);
    file_.Set("seedSecret", Hex(identity_->seedSecret.data(), identity_->seedSecret.size()));
  }
  file_.Flush(Encode);
}

void JournalRecorder::Launch(std::uint64_t seed) {
  journal_.Launch(seed);
  cursor_.lastPage = 0;
  Flush();
}

void JournalRecorder::Choose(rules::Command command) {
  // Saved with the start that follows.
  journal_.Choose(command);
}

void JournalRecorder::Add(std::uint8_t event) {
  // Written with the save these events change.
  journal_.Add(event);
}

void JournalRecorder::SceneStart(const game::SessionState& s, const platform::ValueStore& save,
                                 platform::Random& dice) {
  journal_.Start();
  const std::optional<rules::SeedSecret> secret =
      identity_ ? std::optional<rules::SeedSecret>(identity_->seedSecret) : std::nullopt;
  // A battle's beginning is written at once: its seed is then spent, even
  // if the game is killed before anything is saved. Other starts wait for
  // the next flush of the save.
  if (rules::BeginSceneStart(cursor_, s, save, secret, dice)) Flush();
}

void JournalRecorder::Register(InstallIdentity identity) {
  if (identity_) return;
  identity_ = std::move(identity);
  journal_.Add(rules::JournalEvent::Registered);
  Flush();
}

void JournalRecorder::TakeOver(InstallIdentity identity, std::uint64_t launchSeed) {
  identity_ = std::move(identity);
  journal_ = rules::JournalBuilder();
  from_ = 0;
  cursor_ = {};
  Launch(launchSeed);
}

void JournalRecorder::Acknowledge(std::uint64_t replayedBytes) {
  // Never past what the install has written: a server's count is not trusted either.
  const std::uint64_t end = from_ + journal_.Bytes().size();
  if (replayedBytes <= from_ || replayedBytes > end) return;
  journal_.DropFront(static_cast<std::size_t>(replayedBytes - from_));
  from_ = replayedBytes;
  Flush();
}

JournalRecorder* Journal() { return running; }
void SetJournal(JournalRecorder* recorder) { running = recorder; }

void Record(std::uint8_t event) {
  if (running) running->Add(event);
}

}  // namespace services
