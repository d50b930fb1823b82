#pragma once

#include <chrono>
#include <string>

#include "core/SummarisedLog.h"
#include "http/HttpMessage.h"

namespace rankserver {

// The deployable web build served beside the API (--web-root DIR), so one
// process is the whole deployment. GET and HEAD only; "/" is index.html; a
// folder is not a file (no listings). Only regular files inside the folder
// are ever opened: the path is checked first (SitePath), then opened one
// segment at a time from a descriptor of the folder without following any
// symbolic link, so neither a hostile path nor a link in the folder leads
// out of it. A `NAME.br` or `NAME.gz` made beside a file at build time is
// sent instead when the request takes it; nothing is compressed here.
// Names with a content hash (`solmea.0123456789abcdef.wasm`) never change
// and are cached for a year; every other file is revalidated by its ETag.
// Files go out from their descriptors, never read whole into memory. The
// folder is found by its name for each request, so a new build swapped in
// with a rename is served at once.
class StaticSite final {
 public:
  // Checks the folder; throws std::runtime_error saying why when it is not
  // a folder this process can read.
  explicit StaticSite(std::string folder);
  StaticSite(const StaticSite&) = delete;
  StaticSite& operator=(const StaticSite&) = delete;

  HttpAnswer Serve(const HttpRequest& request);

 private:
  std::string folder_;
  // Probes for what lies outside come in floods: one line a minute each.
  SummarisedLog malformedLog_{std::chrono::minutes(1)};
  SummarisedLog hiddenLog_{std::chrono::minutes(1)};
  SummarisedLog linkLog_{std::chrono::minutes(1)};
  SummarisedLog goneLog_{std::chrono::minutes(1)};
};

}  // namespace rankserver
