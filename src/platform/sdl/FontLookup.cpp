/*
 * Asks fontconfig for the installed font closest to a family and to Japanese, then checks the
 * answer itself: a match is the nearest font there is, not proof that it has the letters.
 * CoversJapanese settles that, and a missing match and a missing letter end in the same exception.
 */
#include "platform/sdl/FontLookup.h"

#include <fontconfig/fontconfig.h>

#include <memory>
#include <stdexcept>

namespace platform::sdl {
namespace {

struct PatternDeleter {
  void operator()(FcPattern* pattern) const { FcPatternDestroy(pattern); }
};
using Pattern = std::unique_ptr<FcPattern, PatternDeleter>;

// A font that draws these covers what the game's texts need.
constexpr FcChar32 SampleLetters[] = {U'あ', U'ア', U'漢', U'。'};

bool CoversJapanese(FcPattern* font) {
  FcCharSet* letters = nullptr;
  if (FcPatternGetCharSet(font, FC_CHARSET, 0, &letters) != FcResultMatch) return false;
  for (FcChar32 letter : SampleLetters)
    if (!FcCharSetHasChar(letters, letter)) return false;
  return true;
}

}  // namespace

FontFace FindJapaneseFont(const std::string& family) {
  // One lookup per run: fontconfig's caches go when it is done.
  struct Session {
    Session() {
      if (!FcInit()) throw std::runtime_error("fontconfig cannot start");
    }
    ~Session() { FcFini(); }
  } session;
  // The patterns are declared after session, so they are destroyed before FcFini runs.
  Pattern wanted(FcPatternCreate());
  FcPatternAddString(wanted.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddString(wanted.get(), FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
  FcConfigSubstitute(nullptr, wanted.get(), FcMatchPattern);
  FcDefaultSubstitute(wanted.get());
  FcResult result = FcResultNoMatch;
  Pattern found(FcFontMatch(nullptr, wanted.get(), &result));
  FcChar8* file = nullptr;
  if (!found || FcPatternGetString(found.get(), FC_FILE, 0, &file) != FcResultMatch ||
      !CoversJapanese(found.get()))
    throw std::runtime_error(
        "no Japanese font is installed (Debian: fonts-noto-cjk or fonts-ipafont)");
  // Stays 0, the first face, when the pattern names no index.
  int index = 0;
  FcPatternGetInteger(found.get(), FC_INDEX, 0, &index);
  // file points into the found pattern, so the path copies the text before that pattern is
  // destroyed.
  return FontFace{reinterpret_cast<const char*>(file), index};
}

}  // namespace platform::sdl
