#pragma once

#include <string>
#include <string_view>

namespace rankserver {

// The Content-Security-Policy of the web build's files, from
// web/content-security-policy.json (built in): for a page, its
// `{inline-scripts}` and `{inline-styles}` become the hashes of the page's
// own inline <script> and <style> elements, so those run and nothing else
// inline does; for any other file, nothing.
std::string ContentSecurityPolicy(std::string_view page = {});

}  // namespace rankserver
