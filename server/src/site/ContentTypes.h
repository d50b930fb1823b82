#pragma once

#include <string_view>

namespace rankserver {

// The Content-Type of a site's file by its name's extension (any case);
// application/octet-stream for one not in the table.
std::string_view ContentTypeFor(std::string_view fileName);

}  // namespace rankserver
