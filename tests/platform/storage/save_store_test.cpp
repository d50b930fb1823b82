#include "platform/storage/SaveStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sodium.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "StorageTestSupport.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing_support::CaptureLog;
using testing_support::FileNames;
using testing_support::HasWarning;
using testing_support::ReadBytes;
using testing_support::RunInChild;
using testing_support::SetAsideCopies;
using testing_support::StorageTest;
using testing_support::WriteBytes;

using SaveStoreTest = StorageTest;

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
const std::string kOddKey = "quest \"one\"\n\xc3\xa4";

TEST_F(SaveStoreTest, FlushedValuesComeBackInTheNextSession) {
  {
    SaveStore store(dir_);
    store.WriteInt("gold", 120);
    store.WriteInt("min", kMin);
    store.WriteInt("max", kMax);
    store.WriteFlag("met_sage", true);
    store.WriteFlag(kOddKey, false);
    store.WriteInt("gold", 150);  // the last write wins
    EXPECT_EQ(store.ReadInt("gold", 0), 150);
    EXPECT_TRUE(store.ReadFlag("met_sage", false));
    ASSERT_TRUE(store.Flush());
  }
  SaveStore reopened(dir_);
  EXPECT_EQ(reopened.ReadInt("gold", 0), 150);
  EXPECT_EQ(reopened.ReadInt("min", 0), kMin);
  EXPECT_EQ(reopened.ReadInt("max", 0), kMax);
  EXPECT_TRUE(reopened.ReadFlag("met_sage", false));
  EXPECT_FALSE(reopened.ReadFlag(kOddKey, true));
  json expected = {
      {"gold", 150}, {"max", kMax}, {"met_sage", true}, {"min", kMin}, {kOddKey, false}};
  EXPECT_EQ(reopened.Dump(), expected);
  EXPECT_EQ(reopened.Dump().dump(), expected.dump()) << "sorted by key";
}

TEST_F(SaveStoreTest, WritesAfterTheLastFlushAreLost) {
  {
    SaveStore store(dir_);
    store.WriteInt("gold", 1);
    ASSERT_TRUE(store.Flush());
    store.WriteInt("gold", 2);
    store.WriteFlag("unsaved", true);
  }
  SaveStore reopened(dir_);
  EXPECT_EQ(reopened.ReadInt("gold", 0), 1);
  EXPECT_FALSE(reopened.ReadFlag("unsaved", false));
  EXPECT_EQ(reopened.Dump(), json({{"gold", 1}}));
}

TEST_F(SaveStoreTest, ReadsOfMissingKeysOrTheOtherKindGiveTheDefault) {
  SaveStore store(dir_);
  EXPECT_EQ(store.ReadInt("none", -7), -7);
  EXPECT_TRUE(store.ReadFlag("none", true));
  store.WriteInt("count", 1);
  store.WriteFlag("seen", false);
  EXPECT_EQ(store.ReadInt("seen", -7), -7);
  EXPECT_TRUE(store.ReadFlag("count", true));
  EXPECT_FALSE(store.ReadFlag("count", false));
  // Writing the other kind replaces the value, on disk too.
  store.WriteFlag("count", true);
  ASSERT_TRUE(store.Flush());
  SaveStore reopened(dir_);
  EXPECT_EQ(reopened.ReadInt("count", -7), -7);
  EXPECT_TRUE(reopened.ReadFlag("count", false));
}

TEST_F(SaveStoreTest, FilesArePrivateAndLaidOutAsDocumented) {
  SaveStore store(dir_);
  EXPECT_TRUE(FileNames(dir_).empty()) << "nothing is written before the first flush";
  store.WriteInt("gold", 5);
  ASSERT_TRUE(store.Flush());
  store.WriteInt("gold", 6);
  ASSERT_TRUE(store.Flush());

  EXPECT_EQ(FileNames(dir_), (std::set<std::string>{"install.key", "save.dat", "save.prev"}));
  EXPECT_EQ(ReadBytes(dir_ / "install.key").size(), 32u);
  for (const char* name : {"install.key", "save.dat", "save.prev"}) {
    struct stat info {};
    ASSERT_EQ(stat((dir_ / name).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u) << name;
  }
  const std::string body = R"({"flags":{},"format":1,"ints":{"gold":6}})";
  std::string saved = ReadBytes(dir_ / "save.dat");
  ASSERT_EQ(saved.size(), body.size() + 1 + 64 + 1);
  EXPECT_EQ(saved.substr(0, body.size() + 1), body + "\n");
  EXPECT_EQ(saved.find_first_not_of("0123456789abcdef", body.size() + 1), saved.size() - 1);
}

// The bytes of a save signed with this install's key, for files that pass the
// check but must still be refused.
std::string SignedWithInstallKey(const fs::path& dir, const std::string& body) {
  std::string key = ReadBytes(dir / "install.key");
  unsigned char mac[crypto_auth_BYTES];
  crypto_auth(mac, reinterpret_cast<const unsigned char*>(body.data()), body.size(),
              reinterpret_cast<const unsigned char*>(key.data()));
  char hex[crypto_auth_BYTES * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, mac, sizeof mac);
  return body + "\n" + hex + "\n";
}

void ReplaceInFile(const fs::path& path, const std::string& from, const std::string& to) {
  std::string bytes = ReadBytes(path);
  auto at = bytes.find(from);
  ASSERT_NE(at, std::string::npos);
  WriteBytes(path, bytes.replace(at, from.size(), to));
}

std::string Garbage(std::size_t size) {
  std::string bytes;
  for (std::size_t i = 0; i < size; ++i) bytes.push_back(static_cast<char>(i * 37 + 11));
  return bytes;
}

constexpr int32_t kGoldInPrevious = 100;  // the save before the last one
constexpr int32_t kGoldInMain = 200;      // the last save
constexpr int32_t kNoGold = -1;           // default: a fresh start

struct DamageCase {
  const char* name;
  std::function<void(const fs::path& dir)> damage;
  int32_t expectedGold;
  std::vector<std::string> setAside;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

class SaveDamageTest : public StorageTest, public ::testing::WithParamInterface<DamageCase> {
 protected:
  void SetUp() override {
    StorageTest::SetUp();
    SaveStore store(dir_);
    store.WriteFlag("tutorial_done", true);
    store.WriteInt("gold", kGoldInPrevious);
    ASSERT_TRUE(store.Flush());
    store.WriteInt("gold", kGoldInMain);
    ASSERT_TRUE(store.Flush());
  }
};

TEST_P(SaveDamageTest, SetsAsideAndFallsBack) {
  const DamageCase& damage = GetParam();
  damage.damage(dir_);
  std::map<std::string, std::string> damagedBytes;
  for (const auto& name : damage.setAside) damagedBytes[name] = ReadBytes(dir_ / name);

  std::optional<SaveStore> store;
  std::string log = CaptureLog([&] { store.emplace(dir_); });

  EXPECT_EQ(store->ReadInt("gold", kNoGold), damage.expectedGold);
  EXPECT_EQ(store->ReadFlag("tutorial_done", false), damage.expectedGold != kNoGold);
  for (const auto& [name, bytes] : damagedBytes) {
    auto copies = SetAsideCopies(dir_, name);
    ASSERT_EQ(copies.size(), 1u) << name;
    EXPECT_EQ(ReadBytes(copies[0]), bytes) << name << " must be kept as it was";
    EXPECT_FALSE(fs::exists(dir_ / name));
    EXPECT_NE(log.find("[warning] save: " + (dir_ / name).string()), std::string::npos) << log;
  }
  EXPECT_EQ(HasWarning(log), !damage.setAside.empty()) << log;
  char keyHex[65];
  std::string key = ReadBytes(dir_ / "install.key");
  if (key.size() == 32) {
    sodium_bin2hex(keyHex, sizeof keyHex, reinterpret_cast<const unsigned char*>(key.data()), 32);
    EXPECT_EQ(log.find(keyHex), std::string::npos) << "the key must never be logged";
  }

  // And the store carries on: the next save is good.
  store->WriteInt("gold", 300);
  ASSERT_TRUE(store->Flush());
  store.reset();
  log = CaptureLog([&] { store.emplace(dir_); });
  EXPECT_EQ(store->ReadInt("gold", kNoGold), 300);
  EXPECT_FALSE(HasWarning(log)) << log;
}

INSTANTIATE_TEST_SUITE_P(
    Damage, SaveDamageTest,
    ::testing::Values(
        DamageCase{"HandEditedValue",
                   [](const fs::path& dir) {
                     ReplaceInFile(dir / "save.dat", "\"gold\":200", "\"gold\":999");
                   },
                   kGoldInPrevious,
                   {"save.dat"}},
        DamageCase{"Truncated",
                   [](const fs::path& dir) {
                     std::string bytes = ReadBytes(dir / "save.dat");
                     WriteBytes(dir / "save.dat", bytes.substr(0, bytes.size() / 2));
                   },
                   kGoldInPrevious,
                   {"save.dat"}},
        DamageCase{"SignatureCutShort",
                   [](const fs::path& dir) {
                     std::string bytes = ReadBytes(dir / "save.dat");
                     WriteBytes(dir / "save.dat", bytes.substr(0, bytes.size() - 3) + "\n");
                   },
                   kGoldInPrevious,
                   {"save.dat"}},
        DamageCase{"Empty",
                   [](const fs::path& dir) { WriteBytes(dir / "save.dat", ""); },
                   kGoldInPrevious,
                   {"save.dat"}},
        DamageCase{"Garbage",
                   [](const fs::path& dir) { WriteBytes(dir / "save.dat", Garbage(300)); },
                   kGoldInPrevious,
                   {"save.dat"}},
        DamageCase{"FromAnotherInstall",
                   [](const fs::path& dir) {
                     const fs::path other = dir / "other";
                     SaveStore store(other);
                     store.WriteInt("gold", 999999);
                     ASSERT_TRUE(store.Flush());
                     fs::copy_file(other / "save.dat", dir / "save.dat",
                                   fs::copy_options::overwrite_existing);
                     fs::remove_all(other);
                   },
                   kGoldInPrevious,
                   {"save.dat"}},
        DamageCase{"SignedButFutureFormat",
                   [](const fs::path& dir) {
                     WriteBytes(dir / "save.dat",
                                SignedWithInstallKey(dir, R"({"format":2,"ints":{"gold":7}})"));
                   },
                   kGoldInPrevious,
                   {"save.dat"}},
        DamageCase{"MainMissing",
                   [](const fs::path& dir) { fs::remove(dir / "save.dat"); },
                   kGoldInPrevious,
                   {}},
        DamageCase{"BothCopiesDamaged",
                   [](const fs::path& dir) {
                     WriteBytes(dir / "save.dat", Garbage(10));
                     ReplaceInFile(dir / "save.prev", "\"gold\":100", "\"gold\":101");
                   },
                   kNoGold,
                   {"save.dat", "save.prev"}},
        DamageCase{"KeyMissing",
                   [](const fs::path& dir) { fs::remove(dir / "install.key"); },
                   kNoGold,
                   {"save.dat", "save.prev"}},
        DamageCase{"KeyWrongSize",
                   [](const fs::path& dir) { WriteBytes(dir / "install.key", "short"); },
                   kNoGold,
                   {"install.key", "save.dat", "save.prev"}},
        DamageCase{"KeyFromAnotherInstall",
                   [](const fs::path& dir) { WriteBytes(dir / "install.key", Garbage(32)); },
                   kNoGold,
                   {"save.dat", "save.prev"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SaveStoreTest, UnusableFolderFailsFlushButKeepsValues) {
  WriteBytes(dir_ / "file", "in the way");
  std::optional<SaveStore> store;
  std::string log = CaptureLog([&] { store.emplace(dir_ / "file" / "game"); });
  EXPECT_TRUE(HasWarning(log));

  store->WriteInt("gold", 5);
  log = CaptureLog([&] { EXPECT_FALSE(store->Flush()); });
  EXPECT_NE(log.find("[warning] save: could not save"), std::string::npos) << log;
  EXPECT_NE(log.find("Not a directory"), std::string::npos) << log;
  EXPECT_EQ(store->ReadInt("gold", 0), 5);
}

TEST_F(SaveStoreTest, FolderClearedWhilePlayingIsMadeAgainOnFlush) {
  const auto gameDir = dir_ / "game";
  SaveStore store(gameDir);
  store.WriteInt("gold", 1);
  ASSERT_TRUE(store.Flush());
  fs::remove_all(gameDir);
  store.WriteInt("gold", 2);
  ASSERT_TRUE(store.Flush());
  EXPECT_EQ(SaveStore(gameDir).ReadInt("gold", 0), 2);
}

TEST_F(SaveStoreTest, DiskFullKeepsTheLastSavedStateAndRetriesLater) {
  {
    SaveStore store(dir_);
    store.WriteInt("gold", 100);
    ASSERT_TRUE(store.Flush());
  }
  // The file size limit stands in for a full disk; it is set in a child so the
  // test process keeps its own limits. Exit codes say which check failed.
  int code = -1;
  std::string log = CaptureLog([&] {
    code = RunInChild([&] {
      signal(SIGXFSZ, SIG_IGN);
      rlimit tight{200, RLIM_INFINITY};
      if (setrlimit(RLIMIT_FSIZE, &tight) != 0) return 10;
      SaveStore store(dir_);
      for (int32_t i = 0; i < 50; ++i) store.WriteInt("item" + std::to_string(i), i);
      if (store.Flush()) return 11;
      if (store.ReadInt("item7", -1) != 7) return 12;
      if (SaveStore(dir_).ReadInt("gold", -1) != 100) return 13;
      if (SaveStore(dir_).ReadInt("item7", -1) != -1) return 14;
      if (FileNames(dir_) != std::set<std::string>{"install.key", "save.dat"}) return 15;
      rlimit open{RLIM_INFINITY, RLIM_INFINITY};
      if (setrlimit(RLIMIT_FSIZE, &open) != 0) return 16;
      return store.Flush() ? 0 : 17;
    });
  });
  ASSERT_EQ(code, 0) << log;
  EXPECT_NE(log.find("File too large"), std::string::npos) << log;
  SaveStore reopened(dir_);
  EXPECT_EQ(reopened.ReadInt("gold", -1), 100);
  EXPECT_EQ(reopened.ReadInt("item7", -1), 7);
}

TEST_F(SaveStoreTest, AFolderInPlaceOfThePreviousCopyIsSetAsideSoFlushesWork) {
  {
    SaveStore store(dir_);
    store.WriteInt("gold", 100);
    ASSERT_TRUE(store.Flush());
  }
  fs::create_directory(dir_ / "save.prev");
  std::optional<SaveStore> store;
  const std::string log = CaptureLog([&] { store.emplace(dir_); });
  EXPECT_NE(log.find("save.prev is a folder"), std::string::npos) << log;
  EXPECT_EQ(SetAsideCopies(dir_, "save.prev").size(), 1u);
  EXPECT_EQ(store->ReadInt("gold", 0), 100);
  store->WriteInt("gold", 200);
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(SaveStore(dir_).ReadInt("gold", 0), 200);
}

TEST_F(SaveStoreTest, AFailedFlushIsTriedAgainLessAndLessOftenUntilItLands) {
  int writes = 0;
  bool full = true;
  SaveStore store(dir_, [&](const fs::path& target, std::string_view bytes,
                            const std::optional<fs::path>& previous) {
    ++writes;
    if (full) return FileResult{false, "write " + target.string() + ": No space left on device"};
    return WriteFileAtomic(target, bytes, previous);
  });
  store.WriteInt("gold", 5);
  CaptureLog([&] { EXPECT_FALSE(store.Flush()); });
  EXPECT_TRUE(store.Failing());

  // The seconds after the failure at which the host's steps bring a try.
  std::vector<float> tries;
  CaptureLog([&] {
    for (float t = 0.25f; t <= 60.0f; t += 0.25f) {
      const int before = writes;
      store.RetryFailedFlush(0.25f);
      if (writes > before) tries.push_back(t);
    }
  });
  EXPECT_EQ(tries, (std::vector<float>{1, 3, 7, 15, 31, 47}));
  EXPECT_TRUE(store.Failing());
  EXPECT_EQ(SaveStore(dir_).ReadInt("gold", 0), 0);

  full = false;
  store.RetryFailedFlush(16.0f);
  EXPECT_FALSE(store.Failing());
  EXPECT_EQ(SaveStore(dir_).ReadInt("gold", 0), 5);
  const int landed = writes;
  store.RetryFailedFlush(100.0f);
  EXPECT_EQ(writes, landed) << "nothing is tried once it has landed";
}

}  // namespace
}  // namespace platform
