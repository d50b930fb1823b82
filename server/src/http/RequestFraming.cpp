/*
 * Follows the bytes of a connection to find where each HTTP request starts and ends, and refuses
 * those whose framing is malformed or ambiguous. Feed takes pieces cut anywhere and runs a state
 * machine over them: a head is gathered whole and checked by StartRequest, which picks the state
 * for a counted body, a chunked one or none. State, unfinished text and the body bytes still due
 * carry over between calls, so pieces must be fed in the order they arrived.
 */
#include "http/RequestFraming.h"

#include <optional>

#include "core/AsciiText.h"

namespace rankserver {
namespace {

constexpr std::string_view kCrlf = "\r\n";
constexpr std::size_t kMaxChunkLine = 1024;
// ChunkSizeLine tests against a sixteenth of this before it adds a digit, so a size can reach at
// most 2^62 + 15 and never wraps 64 bits.
constexpr std::uint64_t kMaxChunkSize = std::uint64_t{1} << 62;
// Eighteen digits stay below 10^18, so summing them up cannot overflow 64 bits.
constexpr std::size_t kMaxContentLengthDigits = 18;

bool IsTokenChar(unsigned char c) {
  if (c >= '0' && c <= '9') return true;
  // Setting bit 0x20 folds upper case onto lower: 'A' (0x41) becomes 'a' (0x61).
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'z') return true;
  return std::string_view("!#$%&'*+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

bool IsToken(std::string_view text) {
  if (text.empty()) return false;
  for (const unsigned char c : text)
    if (!IsTokenChar(c)) return false;
  return true;
}

// A control character other than a tab (obs-text, 0x80 and up, is allowed).
bool IsControl(unsigned char c) { return (c < 0x20 && c != '\t') || c == 0x7F; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if ((c | 0x20) >= 'a' && (c | 0x20) <= 'f') return (c | 0x20) - 'a' + 10;
  return -1;
}

// A control character in the request target, as sent or percent-encoded
// (a decoded NUL would cut the path or a value short).
bool TargetHasControl(std::string_view target) {
  for (std::size_t i = 0; i < target.size(); ++i) {
    const auto c = static_cast<unsigned char>(target[i]);
    // A raw space counts too. The target runs from the first space of the request line to the
    // last, so this is what refuses a line with spare spaces inside it.
    if (c <= 0x20 || c == 0x7F) return true;
    if (c == '%' && i + 2 < target.size() && HexValue(target[i + 1]) >= 0 &&
        HexValue(target[i + 2]) >= 0) {
      // "%0A" gives 10 and is refused; "%20" gives 32 and passes. A '%' without two hex digits
      // after it is left as it stands.
      const int decoded = HexValue(target[i + 1]) * 16 + HexValue(target[i + 2]);
      if (decoded < 0x20 || decoded == 0x7F) return true;
    }
  }
  return false;
}

// Splits the next CRLF-ended line off `text`; none when a CR or LF stands alone.
std::optional<std::string_view> NextLine(std::string_view& text) {
  const auto end = text.find(kCrlf);
  const auto line = text.substr(0, end);
  // The cut is at the first CRLF, so a CR or LF still in the line is a bare one: "a\rb" is refused
  // rather than read as one line or two.
  if (line.find_first_of("\r\n") != std::string_view::npos) return std::nullopt;
  text.remove_prefix(end == std::string_view::npos ? text.size() : end + kCrlf.size());
  return line;
}

// What the fields of a head say about its framing.
struct Fields {
  int hosts = 0;
  int contentEncodings = 0;
  int contentLengths = 0;
  int transferEncodings = 0;
  // Views into the text being read, valid only as long as it is.
  std::string_view contentLength;
  std::string_view transferEncoding;
};

// Checks one field line; the refusal, or none.
const char* ReadField(std::string_view line, Fields& fields) {
  // Reads the first character unchecked, so callers must deal with an empty line beforehand.
  if (line.front() == ' ' || line.front() == '\t') return "obsolete line folding in the head";
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return "a header line without a colon";
  const auto name = line.substr(0, colon);
  if (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
    return "white space before a colon in the head";
  if (!IsToken(name)) return "a malformed header name";
  const auto value = TrimmedSpace(line.substr(colon + 1));
  for (const unsigned char c : value)
    if (IsControl(c)) return "a control character in a header";
  if (SameAsciiWord(name, "host")) ++fields.hosts;
  if (SameAsciiWord(name, "content-encoding")) ++fields.contentEncodings;
  // A repeated field overwrites the value, but the count shows it, and StartRequest refuses
  // repeats before it uses the value.
  if (SameAsciiWord(name, "content-length")) ++fields.contentLengths, fields.contentLength = value;
  if (SameAsciiWord(name, "transfer-encoding"))
    ++fields.transferEncodings, fields.transferEncoding = value;
  return nullptr;
}

bool IsDigits(std::string_view text, std::size_t maxDigits) {
  if (text.empty() || text.size() > maxDigits) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

}  // namespace

// Takes the head up to and including the CRLF of its last field line, without the empty line.
// Returns the reason for a refusal, or null with state_ set to what follows: ChunkSize, Body, or
// Head again when there is no body.
const char* RequestFraming::StartRequest(std::string_view head) {
  auto requestLine = NextLine(head);
  if (!requestLine) return "a line of the head does not end in CRLF";
  const auto firstSpace = requestLine->find(' ');
  const auto lastSpace = requestLine->rfind(' ');
  // Equal positions mean a single space, so a part is missing. Two spaces side by side pass here
  // but leave the target empty, which is refused below.
  if (firstSpace == std::string_view::npos || firstSpace == lastSpace)
    return "a malformed request line";
  const auto method = requestLine->substr(0, firstSpace);
  const auto target = requestLine->substr(firstSpace + 1, lastSpace - firstSpace - 1);
  const auto version = requestLine->substr(lastSpace + 1);
  if (!IsToken(method) || target.empty()) return "a malformed request line";
  if (version != "HTTP/1.1" && version != "HTTP/1.0")
    return "an HTTP version other than 1.1 or 1.0";
  if (TargetHasControl(target)) return "a control character in the path or query";

  Fields fields;
  while (!head.empty()) {
    const auto line = NextLine(head);
    if (!line) return "a line of the head does not end in CRLF";
    if (line->empty()) return "a malformed head";
    if (const char* refusal = ReadField(*line, fields)) return refusal;
  }
  if (version == "HTTP/1.1" && fields.hosts == 0) return "no Host header";
  if (fields.hosts > 1) return "more than one Host header";
  if (fields.contentEncodings > 1) return "more than one Content-Encoding header";
  // Either field alone sets where the body ends; with both, two readers could disagree on where
  // the next request starts.
  if (fields.contentLengths > 0 && fields.transferEncodings > 0)
    return "both Content-Length and Transfer-Encoding";
  if (fields.transferEncodings > 0) {
    if (fields.transferEncodings > 1 || version != "HTTP/1.1" ||
        !SameAsciiWord(fields.transferEncoding, "chunked"))
      return "a transfer coding other than chunked";
    state_ = State::ChunkSize;
    return nullptr;
  }
  if (fields.contentLengths > 1) return "more than one Content-Length header";
  // Without a Content-Length the body is empty and the request ends with its head.
  bodyLeft_ = 0;
  if (fields.contentLengths == 1) {
    if (!IsDigits(fields.contentLength, kMaxContentLengthDigits))
      return "a malformed Content-Length";
    for (const char c : fields.contentLength) bodyLeft_ = bodyLeft_ * 10 + (c - '0');
  }
  state_ = State::Body;
  if (bodyLeft_ == 0) EndRequest();
  return nullptr;
}

// Reads hexadecimal digits up to any ';': "1A;x" gives 1 * 16 + 10 = 26 bytes of data to come.
// Size 0 marks the last chunk, after which trailers follow instead of data.
const char* RequestFraming::ChunkSizeLine(std::string_view line) {
  const auto extension = line.find(';');
  const auto size = TrimmedSpace(line.substr(0, extension));
  if (size.empty()) return "a malformed chunk size";
  std::uint64_t value = 0;
  for (const char c : size) {
    const int digit = HexValue(c);
    if (digit < 0 || value > (kMaxChunkSize >> 4)) return "a malformed chunk size";
    value = value * 16 + static_cast<std::uint64_t>(digit);
  }
  if (extension != std::string_view::npos) {
    for (const unsigned char c : line.substr(extension))
      if (IsControl(c)) return "a control character in a chunk extension";
  }
  bodyLeft_ = value;
  state_ = value == 0 ? State::Trailers : State::ChunkData;
  return nullptr;
}

// Clearing pending_ matters after trailers, where it still holds the closing empty line, which
// would otherwise become the start of the next head.
void RequestFraming::EndRequest() {
  ++wholeRequests_;
  state_ = State::Head;
  pending_.clear();
}

// The verdict pairs a byte count with a refusal, null if there is none. On a refusal the count
// covers only the bytes before the refused request: if a whole 40-byte request precedes a
// malformed one in the same piece, it is 40. Later calls then give 0 and the same reason.
RequestFraming::Verdict RequestFraming::Feed(std::string_view bytes) {
  if (state_ == State::Refused) return {0, refusal_};
  if (state_ == State::Unchecked) return {bytes.size(), nullptr};
  // Where the request being read began in this piece (0: before it).
  std::size_t requestStart = 0;
  const auto refuse = [&](const char* why) {
    state_ = State::Refused;
    refusal_ = why;
    pending_.clear();
    return Verdict{requestStart, why};
  };
  std::size_t at = 0;
  while (at < bytes.size()) {
    const auto rest = bytes.substr(at);
    switch (state_) {
      case State::Head: {
        // Empty lines before a request are allowed (and skipped).
        if (pending_.empty() && (rest.front() == '\r' || rest.front() == '\n')) {
          ++at;
          requestStart = at;
          continue;
        }
        // A head, its empty line and all, fits in maxHeadBytes_.
        const auto before = pending_.size();
        // Bytes past the head may be copied too; they are dropped with pending_ and read again
        // from `at`.
        pending_.append(rest.substr(0, maxHeadBytes_ - before));
        // The end may straddle two pieces: look from just before the new bytes.
        const auto from = before >= 3 ? before - 3 : 0;
        const auto end = pending_.find("\r\n\r\n", from);
        if (end == std::string::npos) {
          if (pending_.size() >= maxHeadBytes_) {
            state_ = State::Unchecked;  // libmicrohttpd answers 431 and closes
            return {bytes.size(), nullptr};
          }
          at = bytes.size();
          continue;
        }
        // `end` counts from the start of pending_, of which `before` bytes came in earlier pieces.
        // With 30 bytes held and the end found at 28, this piece gave 28 + 4 - 30 = 2 bytes.
        at += end + 4 - before;
        // Keeps the last field's CRLF, so that NextLine splits every line alike and the head is
        // used up exactly.
        const std::string head = pending_.substr(0, end + 2);
        pending_.clear();
        if (const char* refusal = StartRequest(head)) return refuse(refusal);
        // Still Head means the request had no body and is already complete, so the next one starts
        // here.
        if (state_ == State::Head) requestStart = at;
        continue;
      }
      case State::Body: {
        // The body may end inside this piece; what lies beyond it belongs to the next request.
        const auto taken = std::min<std::uint64_t>(bodyLeft_, rest.size());
        bodyLeft_ -= taken;
        at += static_cast<std::size_t>(taken);
        if (bodyLeft_ == 0) {
          EndRequest();
          requestStart = at;
        }
        continue;
      }
      case State::ChunkData: {
        const auto taken = std::min<std::uint64_t>(bodyLeft_, rest.size());
        bodyLeft_ -= taken;
        at += static_cast<std::size_t>(taken);
        // The request goes on: the data's own CRLF comes next, then another size line.
        if (bodyLeft_ == 0) state_ = State::ChunkEnd;
        continue;
      }
      case State::ChunkSize:
      case State::ChunkEnd:
      case State::Trailers: {
        // Lines, one at a time.
        const auto end = rest.find('\n');
        pending_.append(rest.substr(0, end == std::string_view::npos ? rest.size() : end + 1));
        at += end == std::string_view::npos ? rest.size() : end + 1;
        const std::size_t bound = state_ == State::Trailers ? maxHeadBytes_ : kMaxChunkLine;
        // Tested before the line is known to be complete, so one that never ends is refused as
        // well.
        if (pending_.size() > bound) return refuse("a chunk line or trailer too long");
        if (end == std::string_view::npos) continue;
        if (!pending_.ends_with(kCrlf)) return refuse("a line of the body does not end in CRLF");
        std::string_view line(pending_.data(), pending_.size() - 2);
        // The line was cut at its first LF, so only a stray CR can be left in it.
        if (line.find('\r') != std::string_view::npos)
          return refuse("a line of the body does not end in CRLF");
        const char* refusal = nullptr;
        if (state_ == State::ChunkSize) {
          refusal = ChunkSizeLine(line);
        } else if (state_ == State::ChunkEnd) {
          // Anything between the data and its CRLF means the chunk ran past its stated size.
          if (!line.empty()) refusal = "a chunk longer than its size";
          state_ = State::ChunkSize;
        } else if (line.empty()) {
          EndRequest();
          requestStart = at;
          continue;
        } else {
          // Trailers are checked for form only; a Content-Length among them cannot change the
          // framing.
          Fields ignored;
          refusal = ReadField(line, ignored);
        }
        if (refusal) return refuse(refusal);
        pending_.clear();
        continue;
      }
      // Feed returns as soon as it enters either of these states, so the two cases only complete
      // the switch.
      case State::Unchecked: return {bytes.size(), nullptr};
      case State::Refused: return {requestStart, refusal_};
    }
  }
  return {bytes.size(), nullptr};
}

}  // namespace rankserver
