// The web root's handling of one request's path and headers (StaticSite,
// as --web-root serves it), with no socket, over a small site in a
// temporary folder beside a secret file, a link out and a hidden file. The
// input's first line is the method and the path as a client would send it,
// the second its Accept-Encoding, the third its If-None-Match.
//
// Besides not crashing: every file sent is one of the site's own regular
// files (by device and inode, so no path, link or decoding trick reaches
// another), never a hidden one; statuses are only those the site answers.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "site/StaticSite.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

struct Site {
  Site() {
    const auto root = folder.Path() / "site";
    fs::create_directories(root / "sub");
    fs::create_directories(folder.Path() / "outside");
    for (const char* name : {"index.html", "a.js", "a.js.br", "a.js.gz",
                             "solmea.0123456789abcdef.wasm", "sub/b.txt"}) {
      std::ofstream(root / name) << name;
      servable.insert(Identity(root / name));
    }
    std::ofstream(root / ".hidden") << "hidden";
    std::ofstream(root / "sub" / ".env") << "hidden";
    std::ofstream(folder.Path() / "outside" / "secret") << "secret";
    fs::create_symlink(folder.Path() / "outside" / "secret", root / "link");
    fs::create_symlink(folder.Path() / "outside", root / "out");
    site = std::make_unique<rankserver::StaticSite>(root.string());
  }

  static std::pair<dev_t, ino_t> Identity(const fs::path& path) {
    struct stat status {};
    stat(path.c_str(), &status);
    return {status.st_dev, status.st_ino};
  }

  testsupport::TempDir folder{"solmea-fuzz", testsupport::TempDir::Place::InMemory};
  std::set<std::pair<dev_t, ino_t>> servable;
  std::unique_ptr<rankserver::StaticSite> site;
};

std::string_view NextLine(std::string_view& text) {
  const auto end = text.find('\n');
  const auto line = text.substr(0, end);
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
  return line;
}

void Fail(const char* why, int status) {
  std::fprintf(stderr, "%s (status %d)\n", why, status);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Site site;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const auto line = NextLine(input);
  rankserver::HttpRequest request;
  const auto space = line.find(' ');
  request.method = std::string(line.substr(0, space));
  request.rawPath = space == std::string_view::npos ? "" : std::string(line.substr(space + 1));
  request.path = request.rawPath;
  request.acceptEncoding = std::string(NextLine(input));
  request.ifNoneMatch = std::string(NextLine(input));

  const auto answer = site.site->Serve(request);
  switch (answer.status) {
    case 200: break;
    case 304:
    case 400:
    case 404:
    case 405: return 0;
    default: Fail("a status the site never answers", answer.status);
  }
  if (!answer.file) Fail("a 200 without a file", answer.status);
  const int descriptor = answer.file->Release();
  struct stat status {};
  fstat(descriptor, &status);
  close(descriptor);
  if (!site.servable.contains({status.st_dev, status.st_ino}))
    Fail("sent a file that is not one of the site's own", answer.status);
  return 0;
}
