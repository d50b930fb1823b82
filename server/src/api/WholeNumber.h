#pragma once

#include <string_view>

namespace rankserver {

// Whether every number written in this JSON text is a whole number in the
// form a client writes one: digits, or digits with a fraction of zeros only
// ("1234", "1234.0"), never a fraction ("123.456") or an exponent ("1e3",
// "5e-324"). The value alone cannot tell: 5e-324 and 1e3 parse to doubles
// like any other. The text must already be known to be valid JSON.
bool WritesOnlyWholeNumbers(std::string_view json);

}  // namespace rankserver
