// A transfer code played through the built game against the real ranking
// server: one data folder makes a code, a fresh one restores it, and the
// game's log holds neither the code nor the password.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ranking/RankingTestSupport.h"
#include "support/PlayGame.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;
using testsupport::Play;
using testsupport::PlayResult;

testsupport::PlayOptions WithServer(const std::string& url) {
  testsupport::PlayOptions options;
  options.arguments = {"--ranking-server", url};
  return options;
}

// Past the tutorial, with the option menu's transfer panel open.
constexpr const char* kOpenPanel = R"(wait 3.2
tap StartTu
press OptionBtn
tap TransferGo
)";

TEST(TransferPlay, ACodeMadeInOneFolderRestoresTheWholeSaveInAFreshOne) {
  if (!std::filesystem::exists(testsupport::RealServerBackend::Binary()))
    GTEST_SKIP() << "the ranking server binary is not built";
  testsupport::RealServerBackend server;
  testsupport::TempDir oldPhone, newPhone;
  const PlayResult made =
      Play(oldPhone.Path(),
           std::string("save Lv 37\nsave StatusInt 12\nsave ClearInt 6\n") + kOpenPanel +
               "tap TransferMakeStart\ntype mio22\ntap TransferOk\nsettle\ndump\n",
           WithServer(server.ServerUrl()));
  ASSERT_EQ(made.status, 0) << made.err;
  ASSERT_EQ(made.dumps.size(), 1u);
  const std::string code = made.dumps[0]["objects"]["Transfer"]["TransferCodeTxt"]["text"];
  ASSERT_EQ(code.size(), 14u) << code;
  const json saved = made.dumps[0]["save"];

  const PlayResult restored = Play(
      newPhone.Path(),
      std::string(kOpenPanel) + "tap TransferRestoreStart\ntype " + code +
          "\ntap TransferOk\ntype mio22\ntap TransferOk\nsettle\ndump\ntap TransferClose\ndump\n",
      WithServer(server.ServerUrl()));
  ASSERT_EQ(restored.status, 0) << restored.err;
  ASSERT_EQ(restored.dumps.size(), 2u);
  EXPECT_EQ(restored.dumps[0]["save"], saved);
  EXPECT_EQ(restored.dumps[1]["scenes"], json::array({"Main"}));
  EXPECT_EQ(restored.dumps[1]["session"]["Lv"], 37);

  for (const PlayResult* run : {&made, &restored}) {
    EXPECT_EQ(run->err.find(code), std::string::npos) << run->err;
    EXPECT_EQ(run->err.find(code.substr(5, 4)), std::string::npos) << run->err;
    EXPECT_EQ(run->err.find("mio22"), std::string::npos) << run->err;
  }
}

}  // namespace
