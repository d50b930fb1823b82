// The data transfer: the snapshot of the progress that travels, and the
// panel that makes and restores a code, over a stand-in of the server.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/storage/PlainPrefs.h"
#include "platform/storage/SaveStore.h"
#include "platform/ui/TextInput.h"
#include "services/TransferSnapshot.h"
#include "session/GameTexts.h"
#include "session/TextKeys.h"
#include "support/FakeSaveTransfer.h"
#include "support/GameHarness.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using services::TransferSnapshot::Apply;
using services::TransferSnapshot::Take;
using testsupport::FakeSaveTransfer;
using testsupport::GameHarness;
using testsupport::TempDir;

constexpr const char* BoardKey = "board_HiScore_objectId";
constexpr const char* RecordId = "0123456789abcdef0123456789abcdef";

// A player well into the game: levels, points, a stage cleared, the
// tutorial done, a record on the board, and settings of this install.
void Play(platform::SaveStore& save, platform::PlainPrefs& prefs) {
  save.WriteInt("Lv", 37);
  save.WriteInt("StatusInt", 12);
  save.WriteInt("ClearInt", 6);
  save.WriteFlag("StartTuF", true);
  prefs.WriteText(BoardKey, RecordId);
  prefs.WriteInt("MessageSpeed", 2);
}

TEST(TransferSnapshot, CarriesTheWholeSaveAndTheRecordToAnotherInstall) {
  TempDir oldPhone, newPhone;
  json snapshot;
  {
    platform::SaveStore save(oldPhone.Path());
    platform::PlainPrefs prefs(oldPhone.Path());
    Play(save, prefs);
    snapshot = Take(save, prefs);
  }
  EXPECT_EQ(snapshot["records"], (json{{BoardKey, RecordId}})) << "no setting travels";
  {
    platform::SaveStore save(newPhone.Path());
    platform::PlainPrefs prefs(newPhone.Path());
    // What the new install had of its own goes, but for its settings.
    save.WriteInt("ReviewInt", 1);
    prefs.WriteText("board_Other_objectId", "fedcba9876543210fedcba9876543210");
    prefs.WriteInt("MessageSpeed", 3);
    ASSERT_TRUE(Apply(snapshot, save, prefs));
    ASSERT_TRUE(save.Flush());
    ASSERT_TRUE(prefs.Flush());
    save.WaitForFlushes();
  }
  // Read again as at the next launch: signed with the new install's key.
  platform::SaveStore save(newPhone.Path());
  platform::PlainPrefs prefs(newPhone.Path());
  EXPECT_EQ(save.Dump(),
            (json{{"ClearInt", 6}, {"Lv", 37}, {"StartTuF", true}, {"StatusInt", 12}}));
  EXPECT_EQ(prefs.ReadText(BoardKey, ""), RecordId);
  EXPECT_EQ(prefs.ReadText("board_Other_objectId", "x"), "");
  EXPECT_EQ(prefs.ReadInt("MessageSpeed", 0), 3);
}

TEST(TransferSnapshot, RefusesWhatIsNotASaveOfThisVersionAndChangesNothing) {
  const json save = {{"format", 1}, {"ints", {{"Lv", 37}}}, {"flags", {{"StartTuF", true}}}};
  const json records = {{BoardKey, RecordId}};
  struct Case {
    const char* what;
    json snapshot;
  };
  const std::vector<Case> cases = {
      {"not an object", json::array()},
      {"no records", {{"save", save}}},
      {"a key more", {{"save", save}, {"records", records}, {"extra", 1}}},
      {"another format", {{"save", {{"format", 2}, {"ints", {{"Lv", 37}}}}}, {"records", records}}},
      {"an int out of range",
       {{"save", {{"format", 1}, {"ints", {{"Lv", 4294967296}}}}}, {"records", records}}},
      {"a flag as a text",
       {{"save", {{"format", 1}, {"flags", {{"StartTuF", "yes"}}}}}, {"records", records}}},
      {"texts in the save",
       {{"save", {{"format", 1}, {"texts", {{"Lv", "37"}}}}}, {"records", records}}},
      {"a record of another form", {{"save", save}, {"records", {{BoardKey, "../../etc"}}}}},
      {"a setting as a record", {{"save", save}, {"records", {{"MessageSpeed", RecordId}}}}},
      {"records as a list", {{"save", save}, {"records", json::array({RecordId})}}},
  };
  for (const auto& c : cases) {
    TempDir dir;
    platform::SaveStore store(dir.Path());
    platform::PlainPrefs prefs(dir.Path());
    store.WriteInt("Lv", 3);
    prefs.WriteText(BoardKey, "");
    EXPECT_FALSE(Apply(c.snapshot, store, prefs)) << c.what;
    EXPECT_EQ(store.Dump(), (json{{"Lv", 3}})) << c.what;
    EXPECT_EQ(prefs.Dump(), (json{{BoardKey, ""}})) << c.what;
  }
}

// One install's game with the panel open over the battle.
class Phone {
 public:
  explicit Phone(FakeSaveTransfer& server) : game_(1, &server) {
    game_.EnterBattle();
    if (!game_.Tap("OptionBtn") || !game_.Tap("TransferBtn"))
      throw std::runtime_error("the option menu offers no transfer");
  }
  GameHarness& Game() { return game_; }
  void Type(const std::string& text) {
    game_.Object("TransferInput").GetComponent<platform::TextInput>()->SetText(text);
    game_.Tap("TransferOkBtn");
    game_.Frame();  // the stand-in's answer
  }
  std::string Message() { return game_.Text("TransferMessageTxt"); }
  std::string MakeCode(const std::string& password) {
    game_.Tap("TransferMakeBtn");
    Type(password);
    return game_.Text("TransferCodeTxt");
  }
  void Restore(const std::string& code, const std::string& password) {
    game_.Tap("TransferRestoreBtn");
    Type(code);
    Type(password);
  }
  std::string Said(const char* key) { return texts_.Get(key, false); }

 private:
  GameHarness game_;
  game::GameTexts texts_ = game::GameTexts::Load(SOLMEA_ASSET_DIR "/texts");
};

TEST(TransferPanel, AWrittenDownCodeBringsTheWholeGameToANewPhone) {
  FakeSaveTransfer server;
  std::string code;
  {
    Phone oldPhone(server);
    Play(oldPhone.Game().Save(), oldPhone.Game().App().Prefs());
    code = oldPhone.MakeCode("mio22");
    EXPECT_EQ(code, "TEST-CODE-1000");
    EXPECT_NE(oldPhone.Message().find("30"), std::string::npos) << oldPhone.Message();
    // A new code can be made at once, for the same progress.
    EXPECT_EQ(oldPhone.MakeCode("mio23"), "TEST-CODE-1001");
  }
  Phone newPhone(server);
  newPhone.Restore(code, "mio22");
  EXPECT_EQ(newPhone.Message(), newPhone.Said(game::TextKeys::TransferRestored));
  EXPECT_EQ(newPhone.Game().Save().Dump(),
            (json{{"ClearInt", 6}, {"Lv", 37}, {"StartTuF", true}, {"StatusInt", 12}}));
  EXPECT_EQ(newPhone.Game().App().Prefs().ReadText(BoardKey, ""), RecordId);
  // Closing starts the battle again on the restored progress.
  newPhone.Game().Tap("TransferCloseBtn");
  EXPECT_EQ(newPhone.Game().State().Lv, 37);
  EXPECT_FALSE(newPhone.Game().App().Engine().Scenes().GetScene("Transfer"));
}

TEST(TransferPanel, TellsThePlayerWhyNothingWasTransferred) {
  FakeSaveTransfer server;
  Phone phone(server);
  phone.Game().Save().WriteInt("Lv", 5);
  const std::string code = phone.MakeCode("mio22");

  phone.Restore(code, "wrong");
  EXPECT_EQ(phone.Message(), phone.Said(game::TextKeys::TransferRefused));
  EXPECT_EQ(phone.Game().Save().ReadInt("Lv", 0), 5) << "a refusal changes nothing";

  // Passwords are counted in characters, not bytes; one the server would
  // refuse, or no one could write down, is not sent.
  struct Case {
    const char* what;
    std::string password;
    const char* refusal;  // none: sent
  };
  std::string longest;
  for (int i = 0; i < 32; ++i) longest += "あ";
  const Case cases[] = {
      {"three characters", "abc", game::TextKeys::TransferPasswordBounds},
      {"three characters of nine bytes", "合言葉", game::TextKeys::TransferPasswordBounds},
      {"a tab", "mio\t22", game::TextKeys::TransferPasswordPlain},
      {"a C1 control", "mio\u008522", game::TextKeys::TransferPasswordPlain},
      {"four characters", "mio2", nullptr},
      {"32 characters of 96 bytes", longest, nullptr},
  };
  for (const Case& c : cases) {
    const int sent = server.requests;
    phone.Game().Tap("TransferMakeBtn");
    phone.Type(c.password);
    EXPECT_EQ(server.requests, sent + (c.refusal ? 0 : 1)) << c.what;
    if (c.refusal) {
      EXPECT_EQ(phone.Message(), phone.Said(c.refusal)) << c.what;
    }
  }

  server.down = true;
  phone.Restore(code, "mio22");
  EXPECT_EQ(phone.Message(), phone.Said(game::TextKeys::TransferUnavailable));
  EXPECT_TRUE(phone.Game().Tap("TransferCloseBtn"));
  EXPECT_FALSE(phone.Game().App().Engine().Scenes().GetScene("Transfer"));
}

}  // namespace
