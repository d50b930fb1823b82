// A store's file that is not a regular file (a FIFO someone left in the data
// folder) is a bad file like a damaged one: set aside, named in the log,
// the last good copy used, and the launch goes on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/core/Log.h"
#include "platform/storage/PlainPrefs.h"
#include "platform/storage/SaveStore.h"
#include "support/PlayGame.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Two flushes of each store, so every file and its previous copy exist:
// ClearInt 3 then 5, the prefs' text "old" then "new".
void TwoSavedGenerations(const fs::path& dir) {
  platform::SetLogThreshold(platform::LogLevel::Warning);
  platform::SaveStore save(dir);
  platform::PlainPrefs prefs(dir);
  for (const auto& [clear, text] : {std::pair{3, "old"}, std::pair{5, "new"}}) {
    save.WriteInt("ClearInt", clear);
    ASSERT_TRUE(save.Flush());
    prefs.WriteText("board_HiScore_objectId", text);
    ASSERT_TRUE(prefs.Flush());
  }
  platform::SetLogThreshold(platform::LogLevel::Info);
}

bool SetAside(const fs::path& dir, const std::string& name) {
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().starts_with(name + ".bad-")) return true;
  return false;
}

TEST(StoreFiles, AFifoInPlaceOfAStoreFileIsSetAsideAndTheLaunchGoesOn) {
  struct Case {
    const char* file;
    const char* missing;      // also gone, so the file above is read: "" for none
    nlohmann::json clearInt;  // null: no save survives
    nlohmann::json objectId;
  };
  for (const Case& c : {
           Case{"save.dat", "", 3, "new"},  // the previous copy steps in
           Case{"save.prev", "save.dat", nullptr, "new"},
           // Saves signed with a key that cannot be read cannot be trusted.
           Case{"install.key", "", nullptr, "new"},
           Case{"prefs.json", "", 5, "old"},
           Case{"prefs.prev", "prefs.json", 5, nullptr},
       }) {
    SCOPED_TRACE(c.file);
    testsupport::TempDir data;
    TwoSavedGenerations(data.Path());
    const fs::path file = data.Path() / c.file;
    ASSERT_TRUE(fs::remove(file));
    if (*c.missing) {
      ASSERT_TRUE(fs::remove(data.Path() / c.missing));
    }
    ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);

    testsupport::PlayOptions options;
    options.deadline = std::chrono::seconds(120);  // generous: it must end, not be quick
    const testsupport::PlayResult run = testsupport::Play(data.Path(), "dump\n", options);
    ASSERT_NE(run.status, -2) << "the launch hung on the FIFO";
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(file.string()), std::string::npos) << run.err;
    EXPECT_TRUE(SetAside(data.Path(), c.file));
    const auto& dump = run.dumps.at(0);
    EXPECT_EQ(dump["save"].value("ClearInt", nlohmann::json()), c.clearInt);
    EXPECT_EQ(dump["prefs"].value("board_HiScore_objectId", nlohmann::json()), c.objectId);
  }
}

}  // namespace
