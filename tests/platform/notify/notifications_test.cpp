// Reminders on the desktop: a user timer set up through systemd-run with
// fixed arguments and no shell, failing quietly when the desktop cannot;
// the recording scheduler of headless runs; and a web page's, which has
// none to register.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/notify/DesktopNotifications.h"
#include "platform/notify/PageNotifications.h"
#include "platform/notify/RecordedNotifications.h"
#include "support/LogWatch.h"
#include "support/TempDir.h"

namespace {

using platform::DesktopNotifications;

// A stand-in program that writes each argument it gets on a line of its
// own, then exits with the given status.
std::string MakeStub(const testsupport::TempDir& dir, const std::string& name, int status) {
  const auto path = dir.Path() / name;
  std::ofstream(path) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \""
                      << (dir.Path() / (name + ".args")).string() << "\"\nexit " << status << "\n";
  chmod(path.c_str(), 0755);
  return path.string();
}

std::vector<std::string> ArgumentsSeen(const testsupport::TempDir& dir, const std::string& name) {
  std::ifstream in(dir.Path() / (name + ".args"));
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(DesktopNotifications, RegistersOneTimerWithTitleAndMessageAsSingleArguments) {
  testsupport::TempDir dir;
  const std::string timer = MakeStub(dir, "timer", 0);
  const std::string notifier = MakeStub(dir, "notifier", 0);
  DesktopNotifications reminders({timer, notifier});
  // Text that a shell would take apart stays one argument each.
  const std::string message = "強敵すぎる美少女; $(touch gotcha) 'quoted'";
  const std::string title = "--title";
  ASSERT_TRUE(reminders.Register(86400, message, title));
  const std::vector<std::string> expected = {"--user",
                                             "--no-ask-password",
                                             "--quiet",
                                             "--collect",
                                             "--on-active=86400s",
                                             "--timer-property=AccuracySec=1s",
                                             "--",
                                             notifier,
                                             "--",
                                             title,
                                             message};
  EXPECT_EQ(ArgumentsSeen(dir, "timer"), expected);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "gotcha"));
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "gotcha"));
}

TEST(DesktopNotifications, FailsQuietlyWhenTheDesktopCannot) {
  testsupport::TempDir dir;
  const std::string working = MakeStub(dir, "working", 0);
  const std::string refusing = MakeStub(dir, "refusing", 1);
  const std::string missing = (dir.Path() / "not-installed").string();
  struct Case {
    const char* what;
    std::string timer;
    std::string notifier;
    std::int64_t delay;
  };
  for (const Case& c : {Case{"no timer program", missing, working, 86400},
                        Case{"no notifier program", working, missing, 86400},
                        Case{"the service manager refuses", refusing, working, 86400},
                        Case{"a delay that is not in the future", working, working, 0}}) {
    DesktopNotifications reminders({c.timer, c.notifier});
    EXPECT_FALSE(reminders.Register(c.delay, "message", "title")) << c.what;
  }
}

TEST(RecordedNotifications, KeepsWhatWasRegistered) {
  platform::RecordedNotifications reminders;
  reminders.Initialize();
  EXPECT_TRUE(reminders.Register(86400, "message", "title"));
  ASSERT_EQ(reminders.Registered().size(), 1u);
  EXPECT_EQ(reminders.Registered()[0].delaySeconds, 86400);
  EXPECT_EQ(reminders.Registered()[0].message, "message");
  EXPECT_EQ(reminders.Registered()[0].title, "title");
  EXPECT_EQ(reminders.Initialized(), 1);
}

TEST(PageNotifications, RegistersNoneAndSaysWhyOnce) {
  platform::PageNotifications page;
  page.Initialize();
  EXPECT_FALSE(page.Register(86400, "message", "title"));
  EXPECT_FALSE(page.Register(60, "again", "title"));
  int said = 0;
  for (const testsupport::LoggedLine& line : testsupport::LoggedLines())
    if (line.message.find("a web page cannot schedule a notification") != std::string::npos) ++said;
  EXPECT_EQ(said, 1);
}

}  // namespace
