// One server is one origin, whichever way its address is written, and one
// origin keeps one record id key (src/ranking/RecordIdKey.h).
#include "platform/cloud/ServerOrigin.h"

#include <gtest/gtest.h>

#include "ranking/RecordIdKey.h"

namespace {

// Runs a table of addresses through ServerOrigin, then checks how RecordIdKey turns a pair of
// origins into a key, so that two spellings of one server cannot split its record id.
TEST(ServerOrigin, OneServerHasOneOriginAndOneKey) {
  struct Case {
    const char* url;
    const char* origin;
  };
  // A port is dropped only when it is its own scheme's default, so 80 goes from http but stays on
  // https. An empty origin marks an address that is refused, such as port 99999, above the limit
  // of 65535.
  const Case cases[] = {
      {"http://127.0.0.1:8480", "http://127.0.0.1:8480"},
      {"HTTP://Ranking.Example.ORG:80/base/", "http://ranking.example.org"},
      {"http://ranking.example.org", "http://ranking.example.org"},
      {"https://ranking.example.org:443", "https://ranking.example.org"},
      {"https://ranking.example.org:80", "https://ranking.example.org:80"},
      {"http://ranking.example.org:0443", "http://ranking.example.org:443"},
      {"http://[::1]:8480", "http://[::1]:8480"},
      {"http://[FE80::1]", "http://[fe80::1]"},
      {"ftp://ranking.example.org", ""},
      {"javascript:alert(1)", ""},
      {"http://ranking.example.org:99999", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::ServerOrigin(c.url), c.origin) << c.url;

  EXPECT_EQ(ranking::RecordIdKey("HiScore", "", ""), "board_HiScore_objectId");
  EXPECT_EQ(ranking::RecordIdKey("HiScore", "https://a.example", "https://a.example"),
            "board_HiScore_objectId");
  // Differing origins put the second argument into the key; an empty one becomes "device", as
  // below.
  EXPECT_EQ(ranking::RecordIdKey("HiScore", "https://b.example", "https://a.example"),
            "board_HiScore_objectId@https://b.example");
  EXPECT_EQ(ranking::RecordIdKey("HiScore", "", "https://a.example"),
            "board_HiScore_objectId@device");
}

}  // namespace
