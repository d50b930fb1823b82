/*
 * Builds the policy by filling a built-in template: the page is searched as plain text for inline
 * elements of a tag, each one's text is hashed, and the hashes replace that tag's placeholder.
 * With an empty page no hash is found and the placeholders vanish.
 */
#include "site/PagePolicy.h"

#include <sodium.h>

#include <utility>

#include "site/ContentSecurityPolicyText.h"

namespace rankserver {
namespace {

// 'sha256-BASE64' of an element's text, as browsers hash it.
std::string HashSource(std::string_view text) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  // The length counts the terminating NUL, which the std::string below relies on.
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(base64) + "'";
}

// The hashes of every inline <tag> element of the page (a <script> with a
// src is not inline). The build writes these tags in lower case.
std::string InlineHashes(std::string_view page, std::string_view tag) {
  const std::string open = "<" + std::string(tag);
  const std::string close = "</" + std::string(tag) + ">";
  std::string hashes;
  for (auto at = page.find(open); at != std::string_view::npos; at = page.find(open, at + 1)) {
    const auto after = at + open.size();
    // A longer tag name that merely begins the same is passed over.
    if (after >= page.size() || (page[after] != '>' && page[after] != ' ')) continue;
    const auto headEnd = page.find('>', after);
    if (headEnd == std::string_view::npos) break;
    const auto end = page.find(close, headEnd);
    if (end == std::string_view::npos) break;
    if (page.substr(after, headEnd - after).find("src=") != std::string_view::npos) continue;
    if (!hashes.empty()) hashes += ' ';
    // Exactly the text between the tags, white space and line breaks included: one byte more or
    // less gives another hash than the browser's.
    hashes += HashSource(page.substr(headEnd + 1, end - headEnd - 1));
  }
  return hashes;
}

// The search goes on after the inserted text, so that text is not searched itself.
void ReplaceAll(std::string& text, std::string_view placeholder, const std::string& with) {
  for (auto at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at))
    text.replace(at, placeholder.size(), with), at += with.size();
}

}  // namespace

std::string ContentSecurityPolicy(std::string_view page) {
  std::string policy = kContentSecurityPolicyTemplate;
  // The space before the brace belongs to the placeholder, so a page without hashes leaves no
  // stray gap.
  for (const auto& [placeholder, tag] :
       {std::pair{" {inline-scripts}", "script"}, std::pair{" {inline-styles}", "style"}}) {
    const std::string hashes = InlineHashes(page, tag);
    ReplaceAll(policy, placeholder, hashes.empty() ? "" : " " + hashes);
  }
  return policy;
}

}  // namespace rankserver
