#include "platform/storage/DataDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "StorageTestSupport.h"

namespace platform {
namespace {

using testing_support::StorageTest;

// Puts an environment variable back as it was when the test started.
class EnvRestorer {
 public:
  explicit EnvRestorer(const char* name) : name_(name) {
    if (const char* value = std::getenv(name)) saved_ = value;
  }
  ~EnvRestorer() {
    if (saved_) {
      setenv(name_, saved_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> saved_;
};

struct EnvCase {
  const char* name;
  const char* xdg;  // nullptr: unset
  const char* expected;
};

void PrintTo(const EnvCase& c, std::ostream* os) { *os << c.name; }

class DefaultDataDirTest : public ::testing::TestWithParam<EnvCase> {
 protected:
  EnvRestorer xdg_{"XDG_DATA_HOME"};
  EnvRestorer home_{"HOME"};
};

TEST_P(DefaultDataDirTest, FollowsXdgThenHome) {
  setenv("HOME", "/home/player", 1);
  if (GetParam().xdg) {
    setenv("XDG_DATA_HOME", GetParam().xdg, 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  EXPECT_EQ(DefaultDataDir(), std::filesystem::path(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Env, DefaultDataDirTest,
    ::testing::Values(EnvCase{"XdgAbsolute", "/data/xdg", "/data/xdg/solmea-rpg"},
                      EnvCase{"XdgUnset", nullptr, "/home/player/.local/share/solmea-rpg"},
                      EnvCase{"XdgEmpty", "", "/home/player/.local/share/solmea-rpg"},
                      EnvCase{"XdgRelative", "data", "/home/player/.local/share/solmea-rpg"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DefaultDataDir, UsesUserDatabaseWhenHomeIsUnusable) {
  EnvRestorer xdg("XDG_DATA_HOME");
  EnvRestorer home("HOME");
  unsetenv("XDG_DATA_HOME");
  setenv("HOME", "relative/home", 1);
  auto dir = DefaultDataDir();
  EXPECT_TRUE(dir.is_absolute()) << dir;
  EXPECT_EQ(dir.filename(), "solmea-rpg");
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
