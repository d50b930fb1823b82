#include "platform/storage/AtomicFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <ctime>
#include <optional>
#include <regex>
#include <string>

#include "StorageTestSupport.h"

namespace platform {
namespace {

namespace fs = std::filesystem;
using testing_support::FileNames;
using testing_support::ReadBytes;
using testing_support::RunInChild;
using testing_support::StorageTest;
using testing_support::WriteBytes;

using AtomicFileTest = StorageTest;

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  EXPECT_EQ(stat(path.c_str(), &info), 0);
  return info.st_mode & 0777;
}

TEST_F(AtomicFileTest, WritesAndReplacesWholeContentsPrivately) {
  const auto target = dir_ / "data.bin";
  const std::string binary("a\0b\nc", 5);
  for (const std::string& bytes : {std::string(100000, 'x'), binary, std::string()}) {
    FileResult result = WriteFileAtomic(target, bytes);
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(ReadWholeFile(target), bytes);
  }
  EXPECT_EQ(ModeOf(target), 0600u);
  EXPECT_EQ(FileNames(dir_), std::set<std::string>{"data.bin"});
}

TEST_F(AtomicFileTest, KeepsTheReplacedVersionAsPreviousCopy) {
  const auto target = dir_ / "save";
  const auto previous = dir_ / "save.old";
  ASSERT_TRUE(WriteFileAtomic(target, "one", previous).ok);
  EXPECT_FALSE(fs::exists(previous)) << "nothing to keep on the first write";
  ASSERT_TRUE(WriteFileAtomic(target, "two", previous).ok);
  ASSERT_TRUE(WriteFileAtomic(target, "three", previous).ok);
  EXPECT_EQ(ReadBytes(target), "three");
  EXPECT_EQ(ReadBytes(previous), "two");
}

struct FailureCase {
  const char* name;
  // Lays out the folder and returns {target, previous copy}.
  std::function<std::pair<fs::path, std::optional<fs::path>>(const fs::path& dir)> arrange;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class AtomicFileFailureTest : public StorageTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(AtomicFileFailureTest, ReportsAndLeavesFolderAsItWas) {
  auto [target, previous] = GetParam().arrange(dir_);
  std::string before;
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    before += entry.path().string() + "=" + (entry.is_regular_file() ? ReadBytes(entry) : "") + ";";
  }

  FileResult result = WriteFileAtomic(target, "new contents", previous);

  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find(target.filename().string()), std::string::npos) << result.error;
  std::string after;
  for (const auto& entry : fs::recursive_directory_iterator(dir_)) {
    after += entry.path().string() + "=" + (entry.is_regular_file() ? ReadBytes(entry) : "") + ";";
  }
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, AtomicFileFailureTest,
    ::testing::Values(
        FailureCase{"ParentIsAFile",
                    [](const fs::path& dir) {
                      WriteBytes(dir / "file", "keep");
                      return std::pair{dir / "file" / "save", std::optional<fs::path>()};
                    }},
        FailureCase{"TargetIsAFolder",
                    [](const fs::path& dir) {
                      fs::create_directories(dir / "save" / "inside");
                      return std::pair{dir / "save", std::optional<fs::path>()};
                    }},
        FailureCase{"PreviousCopyIsAFolder",
                    [](const fs::path& dir) {
                      WriteBytes(dir / "save", "old");
                      fs::create_directories(dir / "save.old" / "inside");
                      return std::pair{dir / "save", std::optional<fs::path>(dir / "save.old")};
                    }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AtomicFileTest, DiskFullMidWriteKeepsOldContents) {
  const auto target = dir_ / "save";
  ASSERT_TRUE(WriteFileAtomic(target, "old").ok);
  // The file size limit stands in for a full disk: the write stops part way with EFBIG.
  int code = RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit{100, RLIM_INFINITY};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 10;
    FileResult result = WriteFileAtomic(target, std::string(1000, 'n'), dir_ / "save.old");
    if (result.ok) return 11;
    return result.error.find("File too large") != std::string::npos ? 0 : 12;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(ReadBytes(target), "old");
  EXPECT_EQ(FileNames(dir_), std::set<std::string>{"save"});
}

TEST_F(AtomicFileTest, ReadWholeFileRefusesWhatIsNotASmallFile) {
  WriteBytes(dir_ / "ten", "0123456789");
  EXPECT_EQ(ReadWholeFile(dir_ / "ten", 10), "0123456789");
  EXPECT_EQ(ReadWholeFile(dir_ / "ten", 9), std::nullopt);
  EXPECT_EQ(ReadWholeFile(dir_ / "missing"), std::nullopt);
  EXPECT_EQ(ReadWholeFile(dir_), std::nullopt);
}

// A FIFO would block open() until a writer came; it must be refused at once.
// Read in a child with an alarm, so a hang fails the test instead of stalling it.
TEST_F(AtomicFileTest, ReadWholeFileRefusesFifosAndDevicesWithoutWaiting) {
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  const int refused = RunInChild([&] {
    alarm(60);
    int refusals = 0;
    for (const fs::path& path : {dir_ / "fifo", fs::path("/dev/null"), dir_}) {
      std::string problem;
      refusals +=
          !ReadWholeFile(path, MaxStoreFileBytes, &problem) && problem == "is not a regular file";
    }
    return refusals;
  });
  EXPECT_EQ(refused, 3) << "-1: the child hung or crashed";
}

std::string StampIn(int seconds) {
  std::time_t when = std::time(nullptr) + seconds;
  std::tm utc{};
  gmtime_r(&when, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%S", &utc);
  return text;
}

TEST_F(AtomicFileTest, SetAsideKeepsContentsUnderADatedName) {
  WriteBytes(dir_ / "save.dat", "damaged");
  auto moved = SetAside(dir_ / "save.dat");
  ASSERT_TRUE(moved);
  EXPECT_EQ(moved->parent_path(), dir_);
  EXPECT_TRUE(
      std::regex_match(moved->filename().string(), std::regex(R"(save\.dat\.bad-\d{8}T\d{6})")))
      << *moved;
  EXPECT_EQ(ReadBytes(*moved), "damaged");
  EXPECT_FALSE(fs::exists(dir_ / "save.dat"));
}

TEST_F(AtomicFileTest, SetAsideNeverOverwritesAnEarlierOne) {
  // Taken names for this second and the next two, so the clock ticking over
  // during the test cannot dodge the clash.
  std::set<fs::path> taken;
  for (int second = 0; second < 3; ++second) {
    for (const char* suffix : {"", "-1"}) {
      fs::path name = dir_ / ("save.dat.bad-" + StampIn(second) + suffix);
      WriteBytes(name, "earlier");
      taken.insert(name);
    }
  }
  WriteBytes(dir_ / "save.dat", "later");

  auto moved = SetAside(dir_ / "save.dat");

  ASSERT_TRUE(moved);
  EXPECT_FALSE(taken.contains(*moved)) << *moved;
  EXPECT_TRUE(
      std::regex_match(moved->filename().string(), std::regex(R"(save\.dat\.bad-\d{8}T\d{6}-\d+)")))
      << *moved;
  EXPECT_EQ(ReadBytes(*moved), "later");
  for (const auto& name : taken) EXPECT_EQ(ReadBytes(name), "earlier") << name;
}

TEST_F(AtomicFileTest, SetAsideOfMissingFileReportsWhy) {
  std::string error;
  EXPECT_EQ(SetAside(dir_ / "none", &error), std::nullopt);
  EXPECT_NE(error.find("No such file"), std::string::npos) << error;
}

TEST_F(AtomicFileTest, RemoveLeftoverTempsTouchesOnlyThatTargetsTemps) {
  for (const char* name : {"save.dat", "save.dat.tmp-a1B2c3", "save.dat.tmp-zzzzzz",
                           "save.dat.tmp-longer1", "prefs.json.tmp-a1B2c3", "save.dat.bad-1"}) {
    WriteBytes(dir_ / name, "x");
  }
  RemoveLeftoverTemps(dir_ / "save.dat");
  EXPECT_EQ(FileNames(dir_), (std::set<std::string>{"save.dat", "save.dat.tmp-longer1",
                                                    "prefs.json.tmp-a1B2c3", "save.dat.bad-1"}));
}

}  // namespace
}  // namespace platform
