#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rankserver {

// A request's path checked before it may name a file of the site: decoded
// once from its percent escapes and cut into segments. What could reach
// outside the folder or reach what is kept out of it is refused here, before
// any file is looked at: `..` segments, NUL, backslashes, a bad escape
// (malformed), and segments starting with a dot (hidden: `.git`, `.env`,
// also `.` itself). "/" names index.html.
struct SitePath {
  enum class Verdict { File, Malformed, Hidden, NotFound };
  Verdict verdict = Verdict::NotFound;
  std::vector<std::string> segments;  // folders, then the file's name; for File only

  static SitePath Parse(std::string_view rawPath);
};

}  // namespace rankserver
