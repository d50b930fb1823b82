// The disk fills while the game saves: the player is told once, the last
// saved state stays on disk, and once space is freed the save lands on a
// later frame (or at quit) without a restart, and the player is told that too.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string>
#include <system_error>

#include "app/GameApp.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/SaveStore.h"
#include "platform/ui/Label.h"
#include "support/NewProcess.h"
#include "support/TempDir.h"

namespace {

constexpr float Step = 1.0f / 60.0f;

// The save's writer over a disk that can fill: while full, every write
// fails as a full disk's does and leaves the files as they were.
struct FillingDisk {
  std::atomic<bool> full = false;
  std::atomic<int> writes = 0;

  platform::AtomicWriter Writer() {
    return [this](const std::filesystem::path& target, std::string_view bytes,
                  const std::optional<std::filesystem::path>& previous) {
      ++writes;
      if (full)
        return platform::FileResult{
            false, "write " + target.string() + ": " + std::system_category().message(ENOSPC)};
      return platform::WriteFileAtomic(target, bytes, previous);
    };
  }
};

struct Language {
  const char* device;
  const char* failing;
  const char* saved;
};

class FullDisk : public ::testing::TestWithParam<Language> {
 protected:
  void Launch() {
    app::GameOptions options;
    options.dataDir = dir.Path();
    options.seed = 1;
    options.localeId = "en_US";
    options.services.language = GetParam().device;
    options.saveFileWriter = disk.Writer();
    app = std::make_unique<app::GameApp>(options);
    app->Frame(Step);  // the start scene sets the language
    app->Save().WriteFlag("StartTuF", true);
    app->Engine().Scenes().LoadScene("Main");
    app->Frame(Step);
  }
  // A group of writes as the game makes them (a battle's end), flushed.
  void SaveLevel(int level) {
    app->Save().WriteInt("Lv", level);
    app->Save().Flush();
    app->Save().WaitForFlushes();
  }
  void Frames(float seconds) {
    for (float t = 0.0f; t < seconds; t += Step) app->Frame(Step);
    app->Save().WaitForFlushes();
  }
  // The notice's line as shown, or "" when hidden.
  std::string Notice() {
    platform::GameObject* line = app->Engine().Scenes().Find("SaveNoticeTxt");
    if (!line || !line->IsShown()) return "";
    return line->GetComponent<platform::Label>()->Text();
  }
  // What the next launch would load.
  int LevelOnDisk() const { return platform::SaveStore(dir.Path()).ReadInt("Lv", 1); }

  testsupport::NewProcess newProcess;
  testsupport::TempDir dir;
  FillingDisk disk;
  std::unique_ptr<app::GameApp> app;
};

TEST_P(FullDisk, ThePlayerIsToldOnceAndTheSaveLandsOnceSpaceIsFreed) {
  Launch();
  SaveLevel(3);
  ASSERT_EQ(Notice(), "");

  disk.full = true;
  SaveLevel(50);
  app->Frame(Step);
  EXPECT_EQ(Notice(), GetParam().failing);
  EXPECT_EQ(LevelOnDisk(), 3) << "the last saved state stays";

  // Told once: the line goes after a few seconds and the retries that fail
  // meanwhile, on this page and the next, do not bring it back.
  const int writesBefore = disk.writes;
  Frames(10.0f);
  EXPECT_EQ(Notice(), "");
  app->Engine().Scenes().LoadScene("Main");
  Frames(20.0f);
  EXPECT_EQ(Notice(), "");
  EXPECT_GE(disk.writes - writesBefore, 3) << "tried again while the disk was full";
  EXPECT_LE(disk.writes - writesBefore, 6) << "less and less often while it keeps failing";
  EXPECT_TRUE(app->Save().Failing());
  EXPECT_EQ(LevelOnDisk(), 3);

  disk.full = false;
  float waited = 0.0f;
  for (; app->Save().Failing() && waited < 20.0f; waited += Step) {
    app->Frame(Step);
    app->Save().WaitForFlushes();
  }
  ASSERT_FALSE(app->Save().Failing()) << "never saved after space was freed";
  app->Frame(Step);
  EXPECT_EQ(Notice(), GetParam().saved);
  EXPECT_EQ(LevelOnDisk(), 50) << "without a restart";
  Frames(5.0f);
  EXPECT_EQ(Notice(), "");
}

TEST_P(FullDisk, ASaveStillFailingIsTriedOnceMoreAtQuit) {
  Launch();
  disk.full = true;
  SaveLevel(50);
  app->Frame(Step);
  disk.full = false;  // freed before the next retry was due
  app.reset();
  EXPECT_EQ(LevelOnDisk(), 50);
}

INSTANTIATE_TEST_SUITE_P(
    Languages, FullDisk,
    ::testing::Values(Language{"ja_JP.UTF-8", "空き容量が足りず、進行状況を保存できません",
                               "進行状況を保存しました"},
                      Language{"en_US.UTF-8", "Progress cannot be saved: the storage is full",
                               "Progress saved again"}),
    [](const auto& info) { return std::string(info.param.device).substr(0, 2); });

}  // namespace
