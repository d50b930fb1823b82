#include "platform/storage/DataDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "StorageTestSupport.h"

namespace platform {
namespace {

using testing_support::StorageTest;

struct DirCase {
  const char* name;
  const char* xdg;  // "": unset
  const char* expected;
};

void PrintTo(const DirCase& c, std::ostream* os) { *os << c.name; }

class DefaultDataDirTest : public ::testing::TestWithParam<DirCase> {};

TEST_P(DefaultDataDirTest, FollowsXdgThenHome) {
  EXPECT_EQ(DefaultDataDir(GetParam().xdg, "/home/player"),
            std::filesystem::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Env, DefaultDataDirTest,
    ::testing::Values(DirCase{"XdgAbsolute", "/data/xdg", "/data/xdg/solmea-rpg"},
                      DirCase{"XdgUnset", "", "/home/player/.local/share/solmea-rpg"},
                      DirCase{"XdgRelative", "data", "/home/player/.local/share/solmea-rpg"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DefaultDataDir, UsesUserDatabaseWhenHomeIsUnusable) {
  for (const char* home : {"relative/home", ""}) {
    auto dir = DefaultDataDir("", home);
    EXPECT_TRUE(dir.is_absolute()) << dir;
    EXPECT_EQ(dir.filename(), "solmea-rpg");
  }
}

using EnsureDirTest = StorageTest;

TEST_F(EnsureDirTest, CreatesMissingLevelsPrivateAndLeavesExistingAlone) {
  std::filesystem::create_directory(dir_ / "open");
  std::filesystem::permissions(dir_ / "open", std::filesystem::perms::all);
  auto target = dir_ / "open" / "a" / "b";
  EnsureDir(target);
  EnsureDir(target);  // again: already there is fine

  for (const auto& made : {dir_ / "open" / "a", target}) {
    struct stat info {};
    ASSERT_EQ(stat(made.c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
  }
  struct stat info {};
  ASSERT_EQ(stat((dir_ / "open").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0777u);
}

TEST_F(EnsureDirTest, ThrowsWhenAFileIsInTheWay) {
  testing_support::WriteBytes(dir_ / "file", "x");
  EXPECT_THROW(EnsureDir(dir_ / "file"), std::filesystem::filesystem_error);
  EXPECT_THROW(EnsureDir(dir_ / "file" / "sub"), std::filesystem::filesystem_error);
}

}  // namespace
}  // namespace platform
