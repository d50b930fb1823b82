#include "app/ServerSettings.h"

#include <gtest/gtest.h>

#include "store/OpenStore.h"
#include "store/PostgresScoreStore.h"

namespace rankserver {
namespace {

TEST(ServerSettings, DefaultsAreLoopbackSqliteAndThirtyAMinute) {
  const auto parsed = ParseCommandLine({});
  ASSERT_TRUE(parsed.settings);
  EXPECT_EQ(parsed.settings->host, "127.0.0.1");
  EXPECT_EQ(parsed.settings->port, 8480);
  EXPECT_EQ(parsed.settings->db, "sqlite:solmea-ranking.db");
  EXPECT_EQ(parsed.settings->maxNameLength, 32);
  EXPECT_EQ(parsed.settings->rateLimitPerMinute, 30);
  EXPECT_EQ(parsed.settings->maxBodyBytes, 4096u);
  EXPECT_EQ(parsed.settings->newRecordsPerRangeHourly, 60);
  EXPECT_TRUE(parsed.settings->trustedProxies.empty());
}

TEST(ServerSettings, OptionsAreReadAndBadOnesRefused) {
  const auto parsed = ParseCommandLine({"--listen",
                                        "[::1]:0",
                                        "--db",
                                        "postgresql://h/db",
                                        "--max-name-length",
                                        "16",
                                        "--rate-limit",
                                        "0",
                                        "--max-body-bytes",
                                        "8192",
                                        "--threads",
                                        "4",
                                        "--web-root",
                                        "build-web/site",
                                        "--redis",
                                        "redis://cache.internal:6380",
                                        "--new-records-per-range",
                                        "0",
                                        "--trusted-proxy",
                                        "127.0.0.1",
                                        "--trusted-proxy",
                                        "::FFFF:10.0.0.1"});
  ASSERT_TRUE(parsed.settings) << parsed.error;
  EXPECT_EQ(parsed.settings->host, "::1");
  EXPECT_EQ(parsed.settings->port, 0);
  EXPECT_EQ(parsed.settings->db, "postgresql://h/db");
  EXPECT_EQ(parsed.settings->maxNameLength, 16);
  EXPECT_EQ(parsed.settings->rateLimitPerMinute, 0);
  EXPECT_EQ(parsed.settings->maxBodyBytes, 8192u);
  EXPECT_EQ(parsed.settings->threads, 4);
  EXPECT_EQ(parsed.settings->webRoot, "build-web/site");
  EXPECT_EQ(parsed.settings->redis, "redis://cache.internal:6380");
  EXPECT_EQ(parsed.settings->newRecordsPerRangeHourly, 0);
  EXPECT_EQ(parsed.settings->trustedProxies, (std::vector<std::string>{"127.0.0.1", "10.0.0.1"}));

  const std::vector<std::vector<std::string>> bad = {
      {"--listen", "8480"},
      {"--listen", "127.0.0.1:99999"},
      {"--listen", "::1:8480"},
      {"--db", "mysql://x"},
      {"--db", "sqlite:"},
      {"--max-name-length", "0"},
      {"--rate-limit", "-1"},
      {"--rate-limit", "30x"},
      {"--max-body-bytes", "1"},
      {"--threads"},
      {"--verbose", "yes"},
      {"--web-root", ""},
      {"--redis", "http://h"},
      {"--redis", "redis://h:0"},
      {"--redis", "unix:"},
      {"--redis", "unix:/run/r.sock", "--db", "sqlite:r.db"},
      {"--new-records-per-range", "-1"},
      {"--trusted-proxy", "nginx.internal"},
      {"--trusted-proxy", "10.0.0.0/8"},
  };
  for (const auto& args : bad) {
    const auto refused = ParseCommandLine(args);
    EXPECT_FALSE(refused.settings) << args.front();
    EXPECT_FALSE(refused.error.empty()) << args.front();
  }
}

TEST(ServerSettings, ValuesFollowTheirOptionOrAnEqualsSign) {
  const std::vector<std::vector<std::string>> spellings = {
      {"--listen", "[::1]:9000", "--db", "sqlite:/tmp/a=b.db", "--threads", "8"},
      {"--listen=[::1]:9000", "--db=sqlite:/tmp/a=b.db", "--threads=8"},
      {"--listen=[::1]:9000", "--db", "sqlite:/tmp/a=b.db", "--threads=8"},
  };
  for (const auto& args : spellings) {
    const auto parsed = ParseCommandLine(args);
    ASSERT_TRUE(parsed.settings) << parsed.error;
    EXPECT_EQ(parsed.settings->host, "::1");
    EXPECT_EQ(parsed.settings->port, 9000);
    // Only the first = splits: the rest belongs to the value.
    EXPECT_EQ(parsed.settings->db, "sqlite:/tmp/a=b.db");
    EXPECT_EQ(parsed.settings->threads, 8);
  }
}

TEST(ServerSettings, ErrorsNameTheOptionAndTheValueAtFault) {
  const struct {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"--bogus"}, "unknown option --bogus"},
      {{"--bogus=1"}, "unknown option --bogus"},
      {{"--verbose", "yes"}, "unknown option --verbose"},
      {{"8480"}, "unexpected argument \"8480\""},
      {{"-v"}, "unknown option -v"},
      {{"--threads"}, "--threads needs a value"},
      {{"--listen=127.0.0.1:99999"},
       "--listen wants HOST:PORT with a port from 0 to 65535, not "
       "\"127.0.0.1:99999\""},
      {{"--rate-limit", "30x"},
       "--rate-limit wants a number of requests per minute (0 for "
       "none), not \"30x\""},
      {{"--db="}, "--db wants sqlite:PATH or a postgresql:// URL, not \"\""},
  };
  for (const auto& c : cases) {
    const auto parsed = ParseCommandLine(c.args);
    EXPECT_FALSE(parsed.settings) << c.message;
    EXPECT_EQ(parsed.error, c.message);
  }
}

TEST(ServerSettings, HelpAndVersionWinOverTheRest) {
  EXPECT_TRUE(ParseCommandLine({"--db", "sqlite:x.db", "--help"}).help);
  EXPECT_TRUE(ParseCommandLine({"-h"}).help);
  EXPECT_TRUE(ParseCommandLine({"--threads", "2", "--version"}).version);
  // The help explains every option the parser takes.
  for (const char* option :
       {"--listen", "--db", "--max-name-length", "--rate-limit", "--transfer-failures",
        "--max-body-bytes", "--threads", "--max-connections ", "--max-connections-per-address",
        "--allow-origin", "--web-root", "--new-records-per-range", "--registrations-per-range",
        "--trusted-proxy", "--help", "--version", "--option=VALUE", "Exit status"}) {
    EXPECT_NE(UsageText().find(option), std::string::npos) << option;
  }
}

TEST(ServerSettings, PostgresPasswordsNeverReachTheLog) {
  const struct {
    std::string db;
    std::string shown;
  } cases[] = {
      {"sqlite:/var/lib/ranking.db", "sqlite:/var/lib/ranking.db"},
      {"postgresql://ranker:s3cret@db.example:5433/scores",
       "postgresql host=db.example port=5433 dbname=scores user=ranker"},
      {"postgresql:///scores?host=/run/pg&password=s3cret",
       "postgresql host=/run/pg dbname=scores"},
      {"postgresql://ranker:s3cret@[", "postgresql (unreadable connection settings)"},
  };
  for (const auto& c : cases) EXPECT_EQ(DescribeStore(c.db), c.shown) << c.shown;

  EXPECT_EQ(PostgresScoreStore::Scrub("auth failed for s3cret\n", "postgresql://u:s3cret@h/d"),
            "auth failed for ***");
}

}  // namespace
}  // namespace rankserver
