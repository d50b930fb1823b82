// Opening web addresses: only the build's own list, each handed to the
// desktop's opener as one argument with no shell between.
#include "platform/links/LinkOpener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "platform/links/Launchers.h"
#include "support/TempDir.h"

namespace {

const std::vector<std::string> Allowed = {"https://example.test/store/apps/details?id=a.b",
                                          "http://example.test/policy/"};

TEST(LinkOpener, OpensOnlyTheAddressesOfItsList) {
  platform::RecordedLinkLauncher launcher;
  platform::LinkOpener opener(Allowed, launcher);
  struct Case {
    std::string address;
    bool opens;
  };
  for (const Case& c : {Case{Allowed[0], true}, Case{Allowed[1], true},
                        Case{"https://example.test/store/apps/details?id=a.b&x=1", false},
                        Case{"https://example.test/store/apps/details?id=a.", false},
                        Case{"https://elsewhere.test/", false}, Case{"--help", false},
                        Case{"file:///etc/passwd", false}, Case{"", false}})
    EXPECT_EQ(opener.Open(c.address), c.opens) << c.address;
  EXPECT_EQ(launcher.Opened(), Allowed);
}

TEST(LinkOpener, ListEntriesMustBePlainWebAddresses) {
  struct Case {
    const char* address;
    bool plain;
  };
  for (const Case& c : {Case{"https://a.test/x?y=1&z=2", true}, Case{"http://a.test", true},
                        Case{"https://", false}, Case{"https:///path", false},
                        Case{"ftp://a.test/", false}, Case{"-https://a.test/", false},
                        Case{"https://a.test/ x", false}, Case{"https://a.test/\nrm", false},
                        Case{"https://a.test/\x7f", false}, Case{"https://a.test/ü", false}})
    EXPECT_EQ(platform::LinkOpener::IsPlainWebAddress(c.address), c.plain) << c.address;

  platform::RecordedLinkLauncher launcher;
  platform::LinkOpener opener({"https://a.test/ok", "javascript:alert(1)", "https://a.test/ x"},
                              launcher);
  EXPECT_EQ(opener.Allowed(), std::vector<std::string>{"https://a.test/ok"});
  EXPECT_FALSE(opener.Open("javascript:alert(1)"));
}

TEST(DesktopLinkLauncher, HandsTheAddressOverAsOneArgumentWithoutAShell) {
  testsupport::TempDir dir;
  const auto stub = dir.Path() / "opener";
  const auto seen = dir.Path() / "seen";
  std::ofstream(stub) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" << seen.string()
                      << ".tmp\"\nmv \"" << seen.string() << ".tmp\" \"" << seen.string() << "\"\n";
  chmod(stub.c_str(), 0755);
  // A shell would run the part after ';' and expand $(...): the opener must get it verbatim.
  const std::string address = "https://a.test/x?q=$(touch%20pwned);touch pwned2&r=`id`";
  {
    platform::DesktopLinkLauncher launcher(stub.string());
    ASSERT_TRUE(launcher.Launch(address));
    // The opener runs on its own; a loaded machine may take its time to start it.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!std::filesystem::exists(seen) && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  std::ifstream in(seen);
  std::string count, argument;
  std::getline(in, count);
  std::getline(in, argument);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(argument, address);
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_FALSE(std::filesystem::exists("pwned2"));

  platform::DesktopLinkLauncher missing((dir.Path() / "no-opener").string());
  EXPECT_FALSE(missing.Launch(address));
}

}  // namespace
