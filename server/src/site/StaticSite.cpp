#include "site/StaticSite.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include "core/AsciiText.h"
#include "core/Log.h"
#include "site/AcceptEncoding.h"
#include "site/ContentTypes.h"
#include "site/PagePolicy.h"
#include "site/SitePath.h"

namespace rankserver {
namespace {

constexpr const char* kImmutable = "public, max-age=31536000, immutable";
constexpr const char* kLinkRefused =
    "refused a symbolic link in the web root (no link is followed, only files and folders)";

// What every answer of the site carries: no guessing of types, no address
// of the game's pages sent to others, and its policy (a page's own).
void AddSecurityHeaders(HttpAnswer& answer, std::string_view page = {}) {
  answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
  answer.headers.emplace_back("Referrer-Policy", "no-referrer");
  answer.headers.emplace_back("Content-Security-Policy", ContentSecurityPolicy(page));
}

HttpAnswer Refuse(int status, const char* message) {
  HttpAnswer answer;
  answer.status = status;
  answer.contentType = "text/plain; charset=utf-8";
  answer.body = std::string(message) + "\n";
  AddSecurityHeaders(answer);
  return answer;
}

// A page's text, for the hashes of its inline elements; pages are small.
std::string PageText(const FileBody& file) {
  constexpr std::uint64_t kLargestPage = 1 << 20;
  std::string text(static_cast<std::size_t>(std::min(file.Size(), kLargestPage)), '\0');
  const auto read = pread(file.Descriptor(), text.data(), text.size(), 0);
  text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
  return text;
}

// A folder's descriptor held while a path is walked.
class Folder final {
 public:
  explicit Folder(int descriptor) : descriptor_(descriptor) {}
  ~Folder() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  Folder(const Folder&) = delete;
  Folder& operator=(const Folder&) = delete;
  int Get() const { return descriptor_; }

 private:
  int descriptor_;
};

// How a name in a folder turned out.
enum class Found { File, Missing, Link };

// Whether the name (never followed) is a symbolic link; checked only when
// opening failed, to tell the operator why.
bool IsLink(int folder, const std::string& name) {
  struct stat status {};
  return fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISLNK(status.st_mode);
}

// The regular file `name` in `folder`, opened without following a link
// and without waiting (a FIFO would block an open for reading), checked
// after opening (it may have been swapped meanwhile), then made blocking as
// libmicrohttpd wants it.
Found OpenRegular(int folder, const std::string& name, std::shared_ptr<FileBody>& file,
                  struct stat& status) {
  if (fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) return Found::Missing;
  if (S_ISLNK(status.st_mode)) return Found::Link;
  if (!S_ISREG(status.st_mode)) return Found::Missing;
  const int descriptor =
      openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return errno == ELOOP ? Found::Link : Found::Missing;
  const bool regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  const int flags = regular ? fcntl(descriptor, F_GETFL) : -1;
  if (flags < 0 || fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    close(descriptor);
    return Found::Missing;
  }
  file = std::make_shared<FileBody>(descriptor, static_cast<std::uint64_t>(status.st_size));
  return Found::File;
}

bool IsRegular(int folder, const std::string& name) {
  struct stat status {};
  return fstatat(folder, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 &&
         S_ISREG(status.st_mode);
}

// Strong: a file replaced, touched or rewritten in place gets another one.
std::string EntityTag(const struct stat& status) {
  char tag[80];
  std::snprintf(tag, sizeof tag, "\"%llx-%llx-%llx\"",
                static_cast<unsigned long long>(status.st_ino),
                static_cast<unsigned long long>(status.st_size),
                static_cast<unsigned long long>(status.st_mtim.tv_sec) * 1000000000ull +
                    static_cast<unsigned long long>(status.st_mtim.tv_nsec));
  return tag;
}

// If-None-Match compares weakly: a W/ prefix does not matter.
bool MatchesAnyTag(std::string_view ifNoneMatch, const std::string& tag) {
  if (TrimmedSpace(ifNoneMatch) == "*") return true;
  while (!ifNoneMatch.empty()) {
    const auto comma = ifNoneMatch.find(',');
    auto candidate = TrimmedSpace(ifNoneMatch.substr(0, comma));
    if (candidate.starts_with("W/")) candidate.remove_prefix(2);
    if (candidate == tag) return true;
    if (comma == std::string_view::npos) break;
    ifNoneMatch.remove_prefix(comma + 1);
  }
  return false;
}

// The compressed sibling of a file for each coding, made at build time.
struct Sibling {
  const char* suffix;
  const char* coding;  // as Content-Encoding names it
};

const Sibling& SiblingFor(ContentCoding coding) {
  static constexpr Sibling brotli{".br", "br"};
  static constexpr Sibling gzip{".gz", "gzip"};
  return coding == ContentCoding::Brotli ? brotli : gzip;
}

// Whether a file's name carries a content hash: a part of 16 lower-case
// hex digits just before its extension.
bool IsHashedName(const std::string& name) {
  const auto extension = name.rfind('.');
  if (extension == std::string::npos || extension < 16) return false;
  const auto start = extension - 16;
  if (start > 0 && name[start - 1] != '.') return false;
  for (std::size_t i = start; i < extension; ++i) {
    const char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace

StaticSite::StaticSite(std::string folder) : folder_(std::move(folder)) {
  const Folder root(open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (root.Get() < 0)
    throw std::runtime_error(folder_ +
                             " is not a folder that can be read: " + std::strerror(errno));
  if (faccessat(root.Get(), ".", R_OK | X_OK, 0) != 0)
    throw std::runtime_error(folder_ + " cannot be read: " + std::strerror(errno));
  if (!IsRegular(root.Get(), "index.html"))
    LogLine("warning", "the web root " + folder_ + " has no index.html: / will be 404");
}

HttpAnswer StaticSite::Serve(const HttpRequest& request) {
  if (request.method != "GET" && request.method != "HEAD") {
    auto answer = Refuse(405, "only GET and HEAD are served here");
    answer.headers.emplace_back("Allow", "GET, HEAD");
    return answer;
  }
  const auto path = SitePath::Parse(request.rawPath);
  switch (path.verdict) {
    case SitePath::Verdict::File: break;
    case SitePath::Verdict::Malformed:
      malformedLog_.Log("warning", "refused a file path with .., NUL, a backslash or a bad escape");
      return Refuse(400, "malformed path");
    case SitePath::Verdict::Hidden:
      hiddenLog_.Log("warning", "refused a file path naming a hidden file or folder");
      return Refuse(404, "not found");
    case SitePath::Verdict::NotFound: return Refuse(404, "not found");
  }

  // The folder is opened by its name for each request: a new build swapped
  // in with a rename is served from the next request on, and one request
  // sees one build.
  const Folder root(open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (root.Get() < 0) {
    goneLog_.Log("error", "cannot open the web root " + folder_ + ": " + std::strerror(errno));
    return Refuse(503, "the site is not there; try again later");
  }
  // Down the folders, never through a link: a link is not a folder here.
  std::optional<Folder> walked;
  for (std::size_t i = 0; i + 1 < path.segments.size(); ++i) {
    const int parent = walked ? walked->Get() : root.Get();
    const int next =
        openat(parent, path.segments[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      if (IsLink(parent, path.segments[i])) linkLog_.Log("warning", kLinkRefused);
      return Refuse(404, "not found");
    }
    walked.emplace(next);
  }
  const int parent = walked ? walked->Get() : root.Get();
  const std::string& name = path.segments.back();

  std::shared_ptr<FileBody> file;
  struct stat status {};
  const auto found = OpenRegular(parent, name, file, status);
  if (found == Found::Link) linkLog_.Log("warning", kLinkRefused);
  if (found != Found::File) return Refuse(404, "not found");
  const std::string contentType(ContentTypeFor(name));
  const std::string page = contentType.starts_with("text/html") ? PageText(*file) : std::string();
  // A compressed sibling made at build time goes instead when the request
  // takes it (and only beside the file itself).
  const Sibling* sent = nullptr;
  for (const auto coding : AcceptedCodings(request.acceptEncoding)) {
    const auto& sibling = SiblingFor(coding);
    std::shared_ptr<FileBody> compressed;
    struct stat compressedStatus {};
    if (OpenRegular(parent, name + sibling.suffix, compressed, compressedStatus) == Found::File) {
      file = std::move(compressed);
      status = compressedStatus;
      sent = &sibling;
      break;
    }
  }
  // Either form may be sent for this name: caches must keep them apart.
  const bool varies = sent || IsRegular(parent, name + ".br") || IsRegular(parent, name + ".gz");

  HttpAnswer answer;
  const std::string tag = EntityTag(status);
  answer.headers = {{"Cache-Control", IsHashedName(name) ? kImmutable : "no-cache"}, {"ETag", tag}};
  AddSecurityHeaders(answer, page);
  if (varies) answer.headers.emplace_back("Vary", "Accept-Encoding");
  if (!request.ifNoneMatch.empty() && MatchesAnyTag(request.ifNoneMatch, tag)) {
    answer.status = 304;
    answer.contentType.clear();
    return answer;
  }
  answer.contentType = contentType;
  if (sent) answer.headers.emplace_back("Content-Encoding", sent->coding);
  answer.file = std::move(file);
  return answer;
}

}  // namespace rankserver
