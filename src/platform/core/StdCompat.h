#pragma once

// The few C++20 library parts that libc++ 13 (the web build's library)
// lacks, under one name for both libraries: coroutine handles, bit_cast and
// to_chars/from_chars of floating-point numbers. Where the standard library
// has them these are its own; elsewhere they are stand-ins that give the
// same texts for the same numbers, so a dump reads the same in both builds.

#include <charconv>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
#endif

#if __has_include(<bit>)
#include <bit>
#endif

namespace compat {

#if __has_include(<coroutine>)
using std::coroutine_handle;
using std::suspend_always;
#else
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
#endif

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

// The stand-ins, built everywhere so that tests can hold them to the
// standard library's own where it has them.
namespace fallback {
// The shortest text that reads back as the same value, in fixed or
// scientific form, whichever is shorter (fixed on a tie), as std::to_chars
// writes it.
std::to_chars_result to_chars(char* first, char* last, double value);
std::to_chars_result to_chars(char* first, char* last, float value);
// A number in fixed or scientific form, or inf or nan, with a leading
// minus but no plus or white space, as std::from_chars reads it.
std::from_chars_result from_chars(const char* first, const char* last, double& value);
std::from_chars_result from_chars(const char* first, const char* last, float& value);
}  // namespace fallback

using std::from_chars;
using std::to_chars;
#if !defined(__cpp_lib_to_chars)
using fallback::from_chars;
using fallback::to_chars;
#endif

}  // namespace compat
