#include "platform/text/LineBreaker.h"

#include <stdexcept>
#include <string>

#include <unicode/brkiter.h>
#include <unicode/utext.h>

namespace platform {

LineBreaker::LineBreaker(LineBreakRules rules) {
  // "lb=strict" is what keeps small kana and the prolonged sound mark off
  // the start of a line; ICU's normal Japanese rules allow them there.
  const icu::Locale locale(rules == LineBreakRules::Japanese ? "ja@lb=strict" : "en");
  UErrorCode status = U_ZERO_ERROR;
  iterator_.reset(icu::BreakIterator::createLineInstance(locale, status));
  if (U_FAILURE(status) || !iterator_)
    throw std::runtime_error(std::string("no line-break rules in ICU: ") + u_errorName(status));
}

LineBreaker::~LineBreaker() = default;

void LineBreaker::Reset(std::u16string_view text) {
  text_ = text;
  // A UText over the caller's units: the iterator reads them in place.
  UText shallow = UTEXT_INITIALIZER;
  UErrorCode status = U_ZERO_ERROR;
  utext_openUChars(&shallow, text.data(), static_cast<std::int64_t>(text.size()), &status);
  iterator_->setText(&shallow, status);
  utext_close(&shallow);
  done_ = U_FAILURE(status);
}

std::int32_t LineBreaker::Next() {
  if (done_) return -1;
  const std::int32_t next = iterator_->next();
  if (next == icu::BreakIterator::DONE) {
    done_ = true;
    return -1;
  }
  return next;
}

}  // namespace platform
