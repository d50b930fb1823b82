/*
 * Cuts the header at its commas and keeps one weight each for br, gzip and *, a later element
 * replacing an earlier one for the same coding. Weights are whole thousandths, so comparing them
 * is exact. Only after the last element does * fill in for codings not named, so its place in the
 * header does not matter.
 */
#include "site/AcceptEncoding.h"

#include <optional>
#include <utility>

#include "core/AsciiText.h"

namespace rankserver {
namespace {

// A q-value as HTTP writes it: 0 to 1 with at most three decimals, in
// thousandths.
std::optional<int> Thousandths(std::string_view text) {
  if (text.empty() || (text[0] != '0' && text[0] != '1')) return std::nullopt;
  int value = (text[0] - '0') * 1000;
  if (text.size() == 1) return value;
  // Five characters hold three decimals, as in 0.125; 0.25 comes out as 2 * 100 + 5 * 10 = 250.
  if (text[1] != '.' || text.size() > 5) return std::nullopt;
  int scale = 100;
  for (const char digit : text.substr(2)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    value += (digit - '0') * scale;
    scale /= 10;
  }
  // The digit checks alone would let 1.5 through as 1500.
  if (value > 1000) return std::nullopt;
  return value;
}

}  // namespace

std::vector<ContentCoding> AcceptedCodings(std::string_view acceptEncoding) {
  std::optional<int> brotli, gzip, any;
  while (!acceptEncoding.empty()) {
    const auto comma = acceptEncoding.find(',');
    std::string_view element = acceptEncoding.substr(0, comma);
    acceptEncoding =
        comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
    const auto semicolon = element.find(';');
    const auto coding = TrimmedSpace(element.substr(0, semicolon));
    // An element without a parameter has full weight.
    std::optional<int> q = 1000;
    if (semicolon != std::string_view::npos) {
      const auto parameter = TrimmedSpace(element.substr(semicolon + 1));
      q = parameter.size() > 2 && SameAsciiWord(parameter.substr(0, 2), "q=")
              ? Thousandths(TrimmedSpace(parameter.substr(2)))
              : std::nullopt;
    }
    if (!q || coding.empty()) continue;
    if (SameAsciiWord(coding, "br")) {
      brotli = q;
    } else if (SameAsciiWord(coding, "gzip") || SameAsciiWord(coding, "x-gzip")) {
      gzip = q;
    } else if (coding == "*") {
      any = q;
    }
  }
  // A coding's own weight wins even at zero: "gzip;q=0, *" gives Brotli 1000 and gzip 0.
  const int brotliQ = brotli.value_or(any.value_or(0));
  const int gzipQ = gzip.value_or(any.value_or(0));
  std::vector<ContentCoding> accepted;
  if (brotliQ > 0) accepted.push_back(ContentCoding::Brotli);
  if (gzipQ > 0) accepted.push_back(ContentCoding::Gzip);
  if (accepted.size() == 2 && gzipQ > brotliQ) std::swap(accepted[0], accepted[1]);
  return accepted;
}

}  // namespace rankserver
