/*
 * Looks up a file name's extension in a fixed table, entry by entry, and falls back to one type
 * for a name without an extension or with an unlisted one.
 */
#include "site/ContentTypes.h"

#include <array>
#include <utility>

#include "core/AsciiText.h"

namespace rankserver {
namespace {

// Like the table's types it views a string literal, so what ContentTypeFor returns stays valid for
// the whole run.
constexpr std::string_view kUnknown = "application/octet-stream";

// What a web build holds. Texts are UTF-8; the scripts' type is the one
// the HTML standard names.
constexpr std::array<std::pair<std::string_view, std::string_view>, 22> kTypes{{
    {"html", "text/html; charset=utf-8"},
    {"js", "text/javascript"},
    {"mjs", "text/javascript"},
    {"css", "text/css; charset=utf-8"},
    {"wasm", "application/wasm"},
    {"data", "application/octet-stream"},
    {"json", "application/json"},
    {"map", "application/json"},
    {"webmanifest", "application/manifest+json"},
    {"txt", "text/plain; charset=utf-8"},
    {"png", "image/png"},
    {"jpg", "image/jpeg"},
    {"jpeg", "image/jpeg"},
    {"webp", "image/webp"},
    {"svg", "image/svg+xml"},
    {"ico", "image/x-icon"},
    {"ogg", "audio/ogg"},
    {"mp3", "audio/mpeg"},
    {"wav", "audio/wav"},
    {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},
    {"otf", "font/otf"},
}};

}  // namespace

std::string_view ContentTypeFor(std::string_view fileName) {
  // The last dot counts: app.js.map is looked up as map. A name ending in a dot leaves an empty
  // extension, which matches no entry.
  const auto dot = fileName.rfind('.');
  if (dot == std::string_view::npos) return kUnknown;
  const auto extension = fileName.substr(dot + 1);
  for (const auto& [known, type] : kTypes)
    if (SameAsciiWord(known, extension)) return type;
  return kUnknown;
}

}  // namespace rankserver
