#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rankserver {

// Follows the bytes of one connection as they arrive and holds them to the
// strict reading of HTTP/1.1 framing (RFC 9112) that libmicrohttpd does not
// keep: where one request ends and the next begins must be beyond doubt, or
// a proxy in front could read the same bytes otherwise. A request is refused
// for a head line that does not end in CRLF, obsolete line folding, white
// space before a colon, a control character in a header value, a missing or
// repeated Host on HTTP/1.1, a repeated Content-Encoding, a malformed or
// repeated Content-Length, both framing headers, a transfer coding other
// than chunked, a malformed chunk (size, extension, end), or a control
// character in the path or query (raw or percent-encoded). A head past
// `maxHeadBytes` is left to libmicrohttpd (431) and the connection's bytes
// are no longer followed.
class RequestFraming final {
 public:
  explicit RequestFraming(std::size_t maxHeadBytes) : maxHeadBytes_(maxHeadBytes) {}

  struct Verdict {
    std::size_t take = 0;           // bytes of this piece that may be handed on
    const char* refusal = nullptr;  // set once a request is refused: why
  };
  // The next bytes of the connection. Once a request is refused, only the
  // bytes of the requests before it are taken, and nothing after.
  Verdict Feed(std::string_view bytes);

  // Requests whose every byte has been taken.
  std::uint64_t WholeRequests() const { return wholeRequests_; }

 private:
  enum class State { Head, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Unchecked, Refused };
  // Checks a whole head (without its last empty line) and sets the framing
  // of its body; the refusal, or none.
  const char* StartRequest(std::string_view head);
  const char* ChunkSizeLine(std::string_view line);
  void EndRequest();

  std::size_t maxHeadBytes_;
  State state_ = State::Head;
  std::string pending_;  // the head, chunk line or trailers read so far
  std::uint64_t bodyLeft_ = 0;
  std::uint64_t wholeRequests_ = 0;
  const char* refusal_ = nullptr;
};

}  // namespace rankserver
