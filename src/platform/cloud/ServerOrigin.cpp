#include "platform/cloud/ServerOrigin.h"

#include <charconv>
#include <regex>

namespace platform {
namespace {

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

std::string ServerOrigin(const std::string& url) {
  static const std::regex pattern(
      R"(^([A-Za-z]+)://([A-Za-z0-9.-]+|\[[0-9A-Fa-f:.]+\])(?::([0-9]{1,5}))?(?:/[^?#]*)?$)");
  std::smatch parts;
  if (!std::regex_match(url, parts, pattern)) return {};
  const std::string scheme = Lower(parts[1].str());
  if (scheme != "http" && scheme != "https") return {};
  std::string origin = scheme + "://" + Lower(parts[2].str());
  if (!parts[3].matched) return origin;
  const std::string digits = parts[3].str();
  int port = 0;
  std::from_chars(digits.data(), digits.data() + digits.size(), port);
  if (port < 1 || port > 65535) return {};
  const int schemePort = scheme == "http" ? 80 : 443;
  return port == schemePort ? origin : origin + ":" + std::to_string(port);
}

}  // namespace platform
