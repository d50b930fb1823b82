#pragma once

#include <unistd.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rankserver {

// One complete HTTP request as the front hands it on: the body is whole and
// within its limit, the query decoded. The same key may appear twice in the
// query, so routes can refuse a repeated parameter.
struct HttpRequest {
  std::string method;
  std::string path;     // decoded by libmicrohttpd, for the API's routes
  std::string rawPath;  // as the client sent it, not decoded, without the query
  std::vector<std::pair<std::string, std::string>> query;
  std::string body;
  std::string clientAddress;  // the connection's peer, without its port
  std::string origin;         // the Origin header: the page that sent it, if a browser's
  // A browser's preflight: the method it asks leave for (Access-Control-Request-Method).
  std::string preflightMethod;
  std::string acceptEncoding;  // Accept-Encoding, for the site's compressed files
  std::string ifNoneMatch;     // If-None-Match, for the site's revalidations
  std::string authorization;   // Authorization: the install a verified request is of
};

// A file sent as an answer's body straight from its descriptor, so it is
// never read whole into memory. The front hands the descriptor on to
// libmicrohttpd, which closes it; one never handed on is closed here.
class FileBody final {
 public:
  FileBody(int descriptor, std::uint64_t size) : descriptor_(descriptor), size_(size) {}
  ~FileBody() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  FileBody(const FileBody&) = delete;
  FileBody& operator=(const FileBody&) = delete;

  std::uint64_t Size() const { return size_; }
  int Descriptor() const { return descriptor_; }
  // The descriptor, no longer closed here.
  int Release() { return std::exchange(descriptor_, -1); }

 private:
  int descriptor_;
  std::uint64_t size_;
};

// What the front sends back.
struct HttpAnswer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
  std::shared_ptr<FileBody> file;  // when set, the body instead of `body`
};

}  // namespace rankserver
