/*
 * Decodes the path in one pass, then cuts the result at its slashes, so the checks see the bytes
 * that will name the file: %2e%2e is refused like .., and an escaped slash divides segments too. A
 * .. ends the parse at once, while hidden and empty segments are only noted until the last one is
 * read.
 */
#include "site/SitePath.h"

#include <optional>

namespace rankserver {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded.push_back(text[i]);
      continue;
    }
    // Both digits must be there: a path ending in %4 is refused.
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexValue(text[i + 1]);
    const int low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // The result is not decoded again: %252e becomes %2e and stays so.
    decoded.push_back(static_cast<char>(high * 16 + low));
    i += 2;
  }
  return decoded;
}

}  // namespace

SitePath SitePath::Parse(std::string_view rawPath) {
  SitePath path;
  const auto decoded = PercentDecoded(rawPath);
  if (!decoded || !decoded->starts_with('/') || decoded->find('\0') != std::string::npos ||
      decoded->find('\\') != std::string::npos) {
    path.verdict = Verdict::Malformed;
    return path;
  }
  // The loop below would see one empty segment here and answer NotFound.
  if (*decoded == "/") {
    path.verdict = Verdict::File;
    path.segments = {"index.html"};
    return path;
  }
  // Every segment is checked, the empty ones of "//" and of a folder's
  // trailing slash too: a `..` anywhere is refused, wherever it would lead.
  bool empty = false;
  bool hidden = false;
  std::string_view rest = std::string_view(*decoded).substr(1);
  for (;;) {
    const auto slash = rest.find('/');
    const auto segment = rest.substr(0, slash);
    if (segment == "..") {
      path.verdict = Verdict::Malformed;
      return path;
    }
    empty = empty || segment.empty();
    hidden = hidden || segment.starts_with('.');
    path.segments.emplace_back(segment);
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  // Hidden outranks empty: /.git//x is Hidden, while /.git/../x has already been refused as
  // Malformed.
  path.verdict = hidden ? Verdict::Hidden : empty ? Verdict::NotFound : Verdict::File;
  if (path.verdict != Verdict::File) path.segments.clear();
  return path;
}

}  // namespace rankserver
