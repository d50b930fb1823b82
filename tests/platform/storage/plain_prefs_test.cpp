#include "platform/storage/PlainPrefs.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "StorageTestSupport.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::CaptureLog;
using testing_support::HasWarning;
using testing_support::ReadBytes;
using testing_support::SetAsideCopies;
using testing_support::StorageTest;
using testing_support::WriteBytes;

using PlainPrefsTest = StorageTest;

TEST_F(PlainPrefsTest, FlushedValuesComeBackAndUnflushedOnesDoNot) {
  {
    PlainPrefs prefs(dir_);
    prefs.WriteInt("volume", 80);
    prefs.WriteText("language", "fi");
    prefs.WriteText("greeting", "hei \"maailma\"\n\xe2\x9c\x93");
    EXPECT_EQ(prefs.ReadInt("volume", 0), 80);
    ASSERT_TRUE(prefs.Flush());
    prefs.WriteInt("volume", 10);
  }
  PlainPrefs reopened(dir_);
  EXPECT_EQ(reopened.ReadInt("volume", 0), 80);
  EXPECT_EQ(reopened.ReadText("language", "en"), "fi");
  EXPECT_EQ(
      reopened.Dump(),
      json({{"greeting", "hei \"maailma\"\n\xe2\x9c\x93"}, {"language", "fi"}, {"volume", 80}}));
}

TEST_F(PlainPrefsTest, MissingKeysAndTheOtherKindGiveTheDefault) {
  PlainPrefs prefs(dir_);
  EXPECT_FALSE(prefs.HasKey("volume"));
  EXPECT_EQ(prefs.ReadInt("volume", 50), 50);
  EXPECT_EQ(prefs.ReadText("language", "en"), "en");
  prefs.WriteInt("volume", 3);
  prefs.WriteText("language", "sv");
  EXPECT_TRUE(prefs.HasKey("volume"));
  EXPECT_EQ(prefs.ReadText("volume", "none"), "none");
  EXPECT_EQ(prefs.ReadInt("language", -1), -1);
}

TEST_F(PlainPrefsTest, FileIsReadableJsonThatAPersonCanEdit) {
  {
    PlainPrefs prefs(dir_);
    prefs.WriteInt("volume", 80);
    ASSERT_TRUE(prefs.Flush());
  }
  EXPECT_EQ(json::parse(ReadBytes(dir_ / "prefs.json")),
            json::parse(R"({"format":1,"ints":{"volume":80},"texts":{}})"));
  WriteBytes(dir_ / "prefs.json", R"({"format": 1, "ints": {"volume": 20}})");
  PlainPrefs edited(dir_);
  EXPECT_EQ(edited.ReadInt("volume", 0), 20);
}

struct DamageCase {
  const char* name;
  const char* contents;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class PrefsDamageTest : public StorageTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(PrefsDamageTest, SetsAsideAndFallsBackToThePreviousCopy) {
  {
    PlainPrefs prefs(dir_);
    prefs.WriteInt("volume", 10);
    ASSERT_TRUE(prefs.Flush());
    prefs.WriteInt("volume", 20);
    ASSERT_TRUE(prefs.Flush());
  }
  WriteBytes(dir_ / "prefs.json", GetParam().contents);

  std::optional<PlainPrefs> prefs;
  std::string log = CaptureLog([&] { prefs.emplace(dir_); });

  EXPECT_EQ(prefs->ReadInt("volume", -1), 10);
  auto copies = SetAsideCopies(dir_, "prefs.json");
  ASSERT_EQ(copies.size(), 1u);
  EXPECT_EQ(ReadBytes(copies[0]), GetParam().contents);
  EXPECT_NE(log.find("[warning] preferences: " + (dir_ / "prefs.json").string()), std::string::npos)
      << log;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, PrefsDamageTest,
    ::testing::Values(DamageCase{"Empty", ""}, DamageCase{"Truncated", R"({"format":1,"ints":{)"},
                      DamageCase{"Garbage", "\x01\xff\xfe garbage"},
                      DamageCase{"WrongKind", R"({"format":1,"ints":{"volume":"loud"}})"},
                      DamageCase{"NotAnObject", "[]"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlainPrefsTest, BothCopiesDamagedMeansDefaults) {
  WriteBytes(dir_ / "prefs.json", "{");
  WriteBytes(dir_ / "prefs.prev", "}");
  std::optional<PlainPrefs> prefs;
  std::string log = CaptureLog([&] { prefs.emplace(dir_); });
  EXPECT_EQ(prefs->Dump(), json::object());
  EXPECT_EQ(SetAsideCopies(dir_, "prefs.json").size(), 1u);
  EXPECT_EQ(SetAsideCopies(dir_, "prefs.prev").size(), 1u);
  EXPECT_TRUE(HasWarning(log));
}

TEST_F(PlainPrefsTest, UnusableFolderFailsFlushButKeepsValues) {
  WriteBytes(dir_ / "file", "in the way");
  std::optional<PlainPrefs> prefs;
  CaptureLog([&] { prefs.emplace(dir_ / "file" / "game"); });
  prefs->WriteText("language", "fi");
  std::string log = CaptureLog([&] { EXPECT_FALSE(prefs->Flush()); });
  EXPECT_NE(log.find("[warning] preferences: could not save"), std::string::npos) << log;
  EXPECT_EQ(prefs->ReadText("language", "en"), "fi");
}

}  // namespace
}  // namespace platform
