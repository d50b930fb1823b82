#pragma once

#include <string>

namespace platform {

// The origin of a ranking server's address, in one form for one server:
// scheme and host in lower case, the port only when it is not the scheme's
// own (http 80, https 443), no path. "HTTP://Example.ORG:80/base" and
// "http://example.org" are both "http://example.org". Empty for text that
// is not an http(s) server address.
std::string ServerOrigin(const std::string& url);

}  // namespace platform
