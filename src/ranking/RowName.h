#pragma once

#include <string>
#include <string_view>

namespace platform {
class Label;
}

namespace ranking {

// A player's name as a row of the board shows it. Names come from other
// players through the server: a direction control (U+202A to U+202E,
// U+2066 to U+2069) would flip the row or the rows after it, so they are
// left out, and a name wider than its label ends in an ellipsis on one line
// rather than wrapping into the next row.
std::string WithoutDirectionControls(std::string_view name);
void ShowNameInRow(platform::Label& label, std::string_view name);

}  // namespace ranking
