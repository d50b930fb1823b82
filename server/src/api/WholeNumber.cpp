#include "api/WholeNumber.h"

#include <nlohmann/json.hpp>

#include <string>

namespace rankserver {
namespace {

bool IsWholeForm(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  const auto point = text.find('.');
  const auto digits = text.substr(0, point);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string_view::npos)
    return false;
  if (point == std::string_view::npos) return true;
  const auto fraction = text.substr(point + 1);
  return !fraction.empty() && fraction.find_first_not_of('0') == std::string_view::npos;
}

// Reads the text for its numbers' forms alone: integers are whole whatever
// their size, and nlohmann hands every other number over with its text.
struct NumberForms final : nlohmann::json_sax<nlohmann::json> {
  bool whole = true;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t& text) override {
    whole = whole && IsWholeForm(text);
    return true;
  }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return true; }
  bool key(string_t&) override { return true; }
  bool end_object() override { return true; }
  bool start_array(std::size_t) override { return true; }
  bool end_array() override { return true; }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
    return false;
  }
};

}  // namespace

bool WritesOnlyWholeNumbers(std::string_view json) {
  NumberForms forms;
  return nlohmann::json::sax_parse(json.begin(), json.end(), &forms) && forms.whole;
}

}  // namespace rankserver
