// The web build served beside the API (--web-root): what may be read, how
// it is labelled, compressed and cached, and that the API keeps its routes
// and its rate limit. One server over one hand-made folder for the suite;
// requests go byte for byte (RawConnection), as no HTTP client would send
// the hostile ones and none should decode the answers.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "RawConnection.h"
#include "ServerProcess.h"
#include "TestStores.h"
#include "api/ObjectId.h"

namespace rankserver {
namespace {

namespace fs = std::filesystem;
using testing::RawConnection;
using testing::ServerProcess;

constexpr const char* kSecret = "OUTSIDE-SECRET";
// A page with inline script and style of its own beside a script file.
constexpr const char* kPage =
    "<!doctype html><title>t</title><style>p { color: red; }</style>"
    "<script>\n  var game = 1;\n</script><script async "
    "src=\"solmea.0123456789abcdef.js\"></script>";
constexpr int kRateLimit = 3;

struct Reply {
  int status = 0;
  std::map<std::string, std::string> headers;  // names in lower case
  std::string body;

  std::string Header(const std::string& name) const {
    const auto found = headers.find(name);
    return found == headers.end() ? std::string() : found->second;
  }
};

Reply Parse(const std::string& received) {
  Reply reply;
  const auto headEnd = received.find("\r\n\r\n");
  if (received.size() < 12 || headEnd == std::string::npos) return reply;
  reply.status = std::stoi(received.substr(9, 3));
  std::istringstream head(received.substr(0, headEnd));
  std::string line;
  std::getline(head, line);
  while (std::getline(head, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string name = line.substr(0, colon);
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    reply.headers[name] = line.substr(line.find_first_not_of(' ', colon + 1));
  }
  reply.body = received.substr(headEnd + 4);
  return reply;
}

void Write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

std::string ReadAll(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class WebRootTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = new fs::path(fs::temp_directory_path() / ("solmea-web-root-" + NewObjectId()));
    const auto site = *base_ / "site";
    Write(*base_ / "outside.txt", kSecret);
    Write(*base_ / "outside" / "outside.txt", kSecret);
    Write(site / "index.html", kPage);
    Write(site / "solmea.0123456789abcdef.wasm", "wasm");
    Write(site / "solmea.0123456789abcdef.js", "plain-js");
    Write(site / "solmea.0123456789abcdef.js.br", "brotli-js");
    Write(site / "solmea.0123456789abcdef.js.gz", "gzip-js");
    Write(site / "only-gzip.js", "plain");
    Write(site / "only-gzip.js.gz", "gzip");
    Write(site / "orphan.js.gz", "gzip without its file");
    Write(site / "solmea.0123456789ABCDEF.wasm", "upper-case hash");
    Write(site / "solmea.0123456789abcde.wasm", "15 digits");
    Write(site / "solmea.0123456789abcdefg.wasm", "17 characters");
    Write(site / "sw.js", "self.addEventListener('fetch', () => {});");
    Write(site / "manifest.webmanifest", "{}");
    Write(site / "solmea.data", "data");
    Write(site / "icons" / "icon-192.png", "png");
    Write(site / "icons" / "icon.svg", "<svg/>");
    Write(site / "boards.json", "{}");
    Write(site / "music.ogg", "ogg");
    Write(site / "notes.unknown", "?");
    Write(site / "x", "the file x");
    Write(site / ".hidden", kSecret);
    Write(site / "sub" / ".env", kSecret);
    Write(site / "sub" / "inner.txt", "inner");
    Write(site / "v1" / "health", "a file the API's route hides");
    fs::create_symlink(*base_ / "outside.txt", site / "link-outside");
    fs::create_symlink(*base_ / "outside", site / "link-folder");
    fs::create_symlink("index.html", site / "link-inside");
    mkfifo((site / "fifo").c_str(), 0600);
    database_ = new testing::TestDatabase("sqlite");
    server_ = new ServerProcess({"--listen", "127.0.0.1:0", "--db", database_->Db(), "--rate-limit",
                                 std::to_string(kRateLimit), "--web-root", site.string()},
                                *base_ / "server.log");
    port_ = server_->Port();
  }

  static void TearDownTestSuite() {
    delete server_;
    delete database_;
    fs::remove_all(*base_);
    delete base_;
  }

  void SetUp() override { ASSERT_GT(port_, 0) << ReadAll(*base_ / "server.log"); }

  static Reply Ask(const std::string& method, const std::string& path,
                   const std::string& headers = "", const char* from = "127.0.0.1") {
    RawConnection connection(port_, from);
    EXPECT_TRUE(connection.Connected());
    connection.Send(method + " " + path + " HTTP/1.1\r\nHost: t\r\nConnection: close\r\n" +
                    headers + "\r\n");
    return Parse(connection.Read());
  }
  static Reply Get(const std::string& path, const std::string& headers = "") {
    return Ask("GET", path, headers);
  }

  static fs::path Site() { return *base_ / "site"; }

  static inline fs::path* base_ = nullptr;
  static inline testing::TestDatabase* database_ = nullptr;
  static inline ServerProcess* server_ = nullptr;
  static inline int port_ = -1;
};

TEST_F(WebRootTest, HostilePathsAreNeverServed) {
  const struct {
    const char* path;
    int status;
  } cases[] = {
      {"/../outside.txt", 400},
      {"/%2e%2e/outside.txt", 400},
      {"/%2E%2E/outside.txt", 400},
      {"/a/../../outside.txt", 400},
      {"/sub/..%2f..%2foutside.txt", 400},
      {"/sub/%2e%2e/%2e%2e/outside.txt", 400},
      {"/sub%5c..%5c..%5coutside.txt", 400},
      {"/sub\\..\\..\\outside.txt", 400},
      {"/x%00y", 400},  // a NUL must not cut the name to "/x"
      {"/index.html%00.png", 400},
      {"/%", 400},
      {"/%zz", 400},
      {"/.hidden", 404},
      {"/%2ehidden", 404},
      {"/sub/.env", 404},
      {"/./index.html", 404},
      {"/link-outside", 404},
      {"/link-folder/outside.txt", 404},
      {"/link-inside", 404},  // no link is followed, even one that stays inside
      {"/sub", 404},
      {"/sub/", 404},
      {"/icons/", 404},
      {"//index.html", 404},
      {"/fifo", 404},  // opened without waiting for a writer
      {"/missing.js", 404},
  };
  for (const auto& [path, status] : cases) {
    SCOPED_TRACE(path);
    const auto reply = Get(path);
    EXPECT_EQ(reply.status, status);
    EXPECT_EQ(reply.body.find(kSecret), std::string::npos);
  }
  for (const char* path : {"/x", "/sub/inner.txt"}) EXPECT_EQ(Get(path).status, 200) << path;
  const auto log = ReadAll(*base_ / "server.log");
  EXPECT_NE(log.find("refused a file path"), std::string::npos) << log;
  EXPECT_NE(log.find("symbolic link"), std::string::npos) << log;
  // Summarised: one line a minute per kind, and nothing the client wrote.
  EXPECT_LE(std::count(log.begin(), log.end(), '\n'), 6) << log;
  EXPECT_EQ(log.find("outside.txt"), std::string::npos) << log;
}

TEST_F(WebRootTest, ContentTypesFollowTheExtension) {
  const struct {
    const char* path;
    const char* type;
  } cases[] = {
      {"/", "text/html; charset=utf-8"},
      {"/index.html", "text/html; charset=utf-8"},
      {"/solmea.0123456789abcdef.js", "text/javascript"},
      {"/solmea.0123456789abcdef.wasm", "application/wasm"},
      {"/manifest.webmanifest", "application/manifest+json"},
      {"/solmea.data", "application/octet-stream"},
      {"/icons/icon-192.png", "image/png"},
      {"/icons/icon.svg", "image/svg+xml"},
      {"/boards.json", "application/json"},
      {"/music.ogg", "audio/ogg"},
      {"/notes.unknown", "application/octet-stream"},
      {"/x", "application/octet-stream"},
  };
  for (const auto& [path, type] : cases) {
    SCOPED_TRACE(path);
    const auto reply = Get(path);
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.Header("content-type"), type);
    EXPECT_EQ(reply.Header("x-content-type-options"), "nosniff");
  }
}

TEST_F(WebRootTest, EveryAnswerCarriesTheSecurityHeadersAndThePageItsPolicy) {
  const std::string fixed =
      "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'%s; style-src 'self'%s; img-src "
      "'self' data: blob:; media-src 'self' data: blob:; connect-src 'self'; worker-src 'self'; "
      "manifest-src 'self'; object-src 'none'; base-uri 'none'; form-action 'none'; "
      "frame-ancestors 'none'";
  const auto policy = [&](const std::string& script, const std::string& style) {
    std::string text = fixed;
    text.replace(text.find("%s"), 2, script);
    text.replace(text.find("%s"), 2, style);
    return text;
  };
  // Only the page's own inline elements may run: their hashes, computed
  // apart from the server's code.
  const std::string pagePolicy = policy(" 'sha256-1LNs7MDf+E6NFryVUT2A4wnj/ytyKsCJPQGQLbINYcA='",
                                        " 'sha256-pckGv9YvNcB5xy+Y4fbqhyo+ib850wyiuWeNbZvLi00='");
  const struct {
    const char* path;
    int status;
    std::string policy;
  } cases[] = {
      {"/", 200, pagePolicy},
      {"/index.html", 200, pagePolicy},
      {"/sw.js", 200, policy("", "")},
      {"/solmea.0123456789abcdef.wasm", 200, policy("", "")},
      {"/missing.js", 404, policy("", "")},
      {"/.hidden", 404, policy("", "")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto reply = Get(c.path);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.Header("content-security-policy"), c.policy);
    EXPECT_EQ(reply.Header("referrer-policy"), "no-referrer");
    EXPECT_EQ(reply.Header("x-content-type-options"), "nosniff");
  }
}

TEST_F(WebRootTest, CompressedSiblingIsChosenByAcceptEncoding) {
  const struct {
    const char* path;
    const char* acceptEncoding;  // nullptr: no header
    const char* coding;          // "" for the plain file
    const char* body;
  } cases[] = {
      {"/solmea.0123456789abcdef.js", nullptr, "", "plain-js"},
      {"/solmea.0123456789abcdef.js", "", "", "plain-js"},
      {"/solmea.0123456789abcdef.js", "identity", "", "plain-js"},
      {"/solmea.0123456789abcdef.js", "deflate", "", "plain-js"},
      {"/solmea.0123456789abcdef.js", "gzip", "gzip", "gzip-js"},
      {"/solmea.0123456789abcdef.js", "GZIP", "gzip", "gzip-js"},
      {"/solmea.0123456789abcdef.js", "x-gzip", "gzip", "gzip-js"},
      {"/solmea.0123456789abcdef.js", "br", "br", "brotli-js"},
      {"/solmea.0123456789abcdef.js", "gzip, deflate, br", "br", "brotli-js"},
      {"/solmea.0123456789abcdef.js", "br;q=0, gzip", "gzip", "gzip-js"},
      {"/solmea.0123456789abcdef.js", "br ; q=0.0, gzip;q=0.001", "gzip", "gzip-js"},
      {"/solmea.0123456789abcdef.js", "gzip;q=1, br;q=0.5", "gzip", "gzip-js"},
      {"/solmea.0123456789abcdef.js", "gzip;q=0.5, br;q=0.5", "br", "brotli-js"},
      {"/solmea.0123456789abcdef.js", "gzip;q=0, br;q=0", "", "plain-js"},
      {"/solmea.0123456789abcdef.js", "*", "br", "brotli-js"},
      {"/solmea.0123456789abcdef.js", "*;q=0", "", "plain-js"},
      {"/solmea.0123456789abcdef.js", "br;q=0, *", "gzip", "gzip-js"},
      {"/solmea.0123456789abcdef.js", "gzip;q=2, br;q=abc", "", "plain-js"},  // malformed
      {"/only-gzip.js", "br, gzip", "gzip", "gzip"},
      {"/only-gzip.js", "br", "", "plain"},
  };
  for (const auto& [path, acceptEncoding, coding, body] : cases) {
    SCOPED_TRACE(std::string(path) + " with " +
                 (acceptEncoding ? std::string("'") + acceptEncoding + "'" : "none"));
    const auto reply =
        Get(path, acceptEncoding ? std::string("Accept-Encoding: ") + acceptEncoding + "\r\n" : "");
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, body);
    EXPECT_EQ(reply.Header("content-encoding"), coding);
    EXPECT_EQ(reply.Header("content-type"), "text/javascript");
    EXPECT_EQ(reply.Header("vary"), "Accept-Encoding");
  }
  // Without a sibling nothing varies; a sibling without its file is no file.
  EXPECT_EQ(Get("/sw.js", "Accept-Encoding: br, gzip\r\n").Header("vary"), "");
  EXPECT_EQ(Get("/orphan.js", "Accept-Encoding: gzip\r\n").status, 404);
}

TEST_F(WebRootTest, HashedNamesAreImmutableAndTheRestRevalidate) {
  const struct {
    const char* path;
    bool immutable;
  } cases[] = {
      {"/solmea.0123456789abcdef.wasm", true},
      {"/solmea.0123456789abcdef.js", true},
      {"/solmea.0123456789ABCDEF.wasm", false},
      {"/solmea.0123456789abcde.wasm", false},
      {"/solmea.0123456789abcdefg.wasm", false},
      {"/sw.js", false},
      {"/", false},
      {"/manifest.webmanifest", false},
  };
  for (const auto& [path, immutable] : cases) {
    SCOPED_TRACE(path);
    const auto reply = Get(path);
    ASSERT_EQ(reply.status, 200);
    EXPECT_EQ(reply.Header("cache-control"),
              immutable ? "public, max-age=31536000, immutable" : "no-cache");
    const auto tag = reply.Header("etag");
    ASSERT_TRUE(tag.size() > 2 && tag.front() == '"' && tag.back() == '"') << tag;
    for (const auto& matching : {tag, "\"other\", " + tag, "W/" + tag, std::string("*")}) {
      const auto revalidated = Get(path, "If-None-Match: " + matching + "\r\n");
      EXPECT_EQ(revalidated.status, 304) << matching;
      EXPECT_EQ(revalidated.body, "");
      EXPECT_EQ(revalidated.Header("etag"), tag);
    }
    EXPECT_EQ(Get(path, "If-None-Match: \"other\"\r\n").status, 200);
  }
  // Each form of a file has a tag of its own, so a cache never mixes them.
  const auto plain = Get("/solmea.0123456789abcdef.js").Header("etag");
  const auto brotli = Get("/solmea.0123456789abcdef.js", "Accept-Encoding: br\r\n").Header("etag");
  EXPECT_NE(plain, brotli);
  EXPECT_EQ(
      Get("/solmea.0123456789abcdef.js", "Accept-Encoding: br\r\nIf-None-Match: " + plain + "\r\n")
          .status,
      200);
}

TEST_F(WebRootTest, RewrittenFileGetsANewTag) {
  Write(Site() / "changing.js", "first");
  const auto first = Get("/changing.js").Header("etag");
  Write(Site() / "changing.js", "second, longer");
  const auto reply = Get("/changing.js", "If-None-Match: " + first + "\r\n");
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "second, longer");
  EXPECT_NE(reply.Header("etag"), first);
}

TEST_F(WebRootTest, HeadSendsTheHeadersOfGetWithoutTheBody) {
  for (const char* acceptEncoding : {"", "Accept-Encoding: br\r\n"}) {
    SCOPED_TRACE(acceptEncoding);
    const auto get = Get("/solmea.0123456789abcdef.js", acceptEncoding);
    const auto head = Ask("HEAD", "/solmea.0123456789abcdef.js", acceptEncoding);
    EXPECT_EQ(head.status, 200);
    EXPECT_EQ(head.body, "");
    EXPECT_EQ(head.Header("content-length"), std::to_string(get.body.size()));
    for (const char* name : {"content-type", "content-encoding", "etag", "cache-control", "vary"})
      EXPECT_EQ(head.Header(name), get.Header(name)) << name;
  }
}

TEST_F(WebRootTest, OtherMethodsOnFilesAre405) {
  for (const char* method : {"POST", "PUT", "DELETE", "OPTIONS"}) {
    SCOPED_TRACE(method);
    const auto reply = Ask(method, "/index.html", "Content-Length: 0\r\n");
    EXPECT_EQ(reply.status, 405);
    EXPECT_EQ(reply.Header("allow"), "GET, HEAD");
  }
}

TEST_F(WebRootTest, ApiRoutesWinOverFilesAndFilesSkipTheRateLimit) {
  // A client of its own, so the other cases' requests do not count.
  const char* client = "127.0.0.77";
  for (int i = 0; i < 5 * kRateLimit; ++i)
    ASSERT_EQ(Ask("GET", i % 2 ? "/" : "/sw.js", "", client).status, 200) << i;
  const std::string count = "/v1/classes/HiScore/count?scoreGreaterThan=0";
  for (int i = 0; i < kRateLimit; ++i) {
    const auto counted = Ask("GET", count, "", client);
    EXPECT_EQ(counted.status, 200) << i;
    EXPECT_EQ(counted.Header("content-type"), "application/json");
  }
  EXPECT_EQ(Ask("GET", count, "", client).status, 429);
  EXPECT_EQ(Ask("GET", "/index.html", "", client).status, 200);

  // Anything under /v1/ is the API's, found or not: JSON, never a file.
  EXPECT_EQ(Ask("GET", "/v1/health", "", client).body, R"({"ok":true})");
  const auto unknown = Ask("GET", "/v1/unknown", "", "127.0.0.78");
  EXPECT_EQ(unknown.status, 404);
  EXPECT_EQ(unknown.Header("content-type"), "application/json");
  const std::string save = R"({"name":"a","score":5})";
  const auto saved =
      Ask("POST", "/v1/classes/HiScore/objects",
          "Content-Type: application/json\r\nContent-Length: " + std::to_string(save.size()) +
              "\r\n\r\n" + save,
          "127.0.0.79");
  EXPECT_EQ(saved.status, 201);
}

// Big files go out from their descriptors a piece at a time: a client that
// leaves half-way (the server then writes to a closed socket) costs
// nothing, and a whole download arrives whole.
TEST_F(WebRootTest, BigFilesArriveWholeAndAbandonedOnesHarmNothing) {
  const std::string big(32 << 20, 'b');
  Write(Site() / "big.data", big);
  for (int i = 0; i < 3; ++i) {
    RawConnection connection(port_);
    connection.Send("GET /big.data HTTP/1.1\r\nHost: t\r\n\r\n");
    std::string started;
    while (started.empty() && !connection.Closed())
      started = connection.Read(std::chrono::milliseconds(20));
  }
  const auto whole = Get("/big.data");
  EXPECT_EQ(whole.status, 200);
  EXPECT_EQ(whole.body.size(), big.size());
  EXPECT_EQ(whole.body, big);
  EXPECT_EQ(Get("/v1/health").status, 200);
}

// The web build replaces its site by renaming a new folder into its place
// (and deleting the old one): the server must serve the new one, not the
// folder it found at the start.
TEST(WebRoot, SiteSwappedInByARenameIsServedFromTheNextRequest) {
  const auto base = fs::temp_directory_path() / ("solmea-web-root-" + NewObjectId());
  Write(base / "site" / "index.html", "first build");
  Write(base / "next" / "index.html", "second build");
  testing::TestDatabase database("sqlite");
  ServerProcess server(
      {"--listen", "127.0.0.1:0", "--db", database.Db(), "--web-root", (base / "site").string()},
      base / "server.log");
  const int port = server.Port();
  ASSERT_GT(port, 0);
  const auto index = [port] {
    RawConnection connection(port);
    connection.Send("GET / HTTP/1.1\r\nHost: t\r\nConnection: close\r\n\r\n");
    return Parse(connection.Read());
  };
  EXPECT_EQ(index().body, "first build");
  fs::rename(base / "site", base / "old");
  EXPECT_EQ(index().status, 503);  // between the two renames
  fs::rename(base / "next", base / "site");
  fs::remove_all(base / "old");
  const auto swapped = index();
  EXPECT_EQ(swapped.status, 200);
  EXPECT_EQ(swapped.body, "second build");
  fs::remove_all(base);
}

TEST(WebRoot, ServerRefusesToStartWithoutAReadableFolder) {
  const auto base = fs::temp_directory_path() / ("solmea-web-root-" + NewObjectId());
  Write(base / "a-file", "not a folder");
  testing::TestDatabase database("sqlite");
  for (const auto& root : {base / "missing", base / "a-file"}) {
    SCOPED_TRACE(root);
    ServerProcess server(
        {"--listen", "127.0.0.1:0", "--db", database.Db(), "--web-root", root.string()},
        base / "server.log");
    EXPECT_EQ(server.Port(), -1);
    EXPECT_EQ(server.Wait(), 1);
    const auto log = ReadAll(base / "server.log");
    EXPECT_NE(log.find("cannot serve --web-root: " + root.string()), std::string::npos) << log;
  }
  fs::remove_all(base);
}

}  // namespace
}  // namespace rankserver
