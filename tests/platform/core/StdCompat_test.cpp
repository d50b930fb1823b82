#include "platform/core/StdCompat.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

// The stand-ins serve the web build's library; here they are held to the
// standard library's own, which has the real thing.
namespace {

template <class T>
std::string StandIn(T value) {
  char text[64];
  const auto result = compat::fallback::to_chars(text, text + sizeof text, value);
  EXPECT_EQ(result.ec, std::errc());
  return std::string(text, result.ptr);
}

template <class T>
std::vector<T> Samples() {
  using Limits = std::numeric_limits<T>;
  std::vector<T> values;
  for (double v : {0.0,    -0.0,        1.0,     -1.0,    0.1,  0.5,     1.5,  10.0, 100.0,
                   1000.0, 1e4,         1e5,     1e15,    1e16, 1e17,    1e21, 1e-3, 1e-4,
                   1e-5,   123456789.0, 1.0 / 3, 2.0 / 3, 9.5,  99999.5, 0.3})
    values.push_back(static_cast<T>(v));
  for (T v : {Limits::max(), Limits::min(), Limits::lowest(), Limits::denorm_min(),
              Limits::epsilon(), Limits::infinity(), -Limits::infinity()})
    values.push_back(v);
  // Every bit pattern is as likely as any other: tiny, huge and plain alike.
  std::mt19937_64 bits(20261224);
  using Bits = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
  while (values.size() < 20000) {
    const T v = compat::bit_cast<T>(static_cast<Bits>(bits()));
    if (std::isfinite(v)) values.push_back(v);
  }
  // Damage-like values: whole numbers and tenths.
  for (int i = 0; i < 2000; ++i) values.push_back(static_cast<T>(i) / 10);
  return values;
}

// Only a standard library that has floating to_chars can be the reference;
// the web build's has not, and runs the checks below that need none.
#if defined(__cpp_lib_to_chars)
template <class T>
std::string Standard(T value) {
  char text[64];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

template <class T>
void ExpectSameTexts() {
  for (T value : Samples<T>()) ASSERT_EQ(StandIn(value), Standard(value)) << Standard(value);
}

TEST(StdCompatTest, FloatTextsMatchTheStandardLibrary) { ExpectSameTexts<float>(); }
TEST(StdCompatTest, DoubleTextsMatchTheStandardLibrary) { ExpectSameTexts<double>(); }
#endif

TEST(StdCompatTest, TextsReadBackAsTheSameValue) {
  for (double value : Samples<double>()) {
    const std::string text = StandIn(value);
    double back = 0;
    const auto result = compat::fallback::from_chars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(result.ec, std::errc()) << text;
    ASSERT_EQ(result.ptr, text.data() + text.size()) << text;
    ASSERT_EQ(compat::bit_cast<std::uint64_t>(back), compat::bit_cast<std::uint64_t>(value))
        << text;
  }
}

#if defined(__cpp_lib_to_chars)
TEST(StdCompatTest, ReadingStopsWhereTheStandardLibraryStops) {
  const std::vector<std::string> texts = {
      "12.5",    "-3",   "1e5",   "1E-2",   "2.",     ".5",     "1e",    "1e+",   "7x",
      "-",       "",     "+1",    " 1",     "0x10",   "inf",    "-INF",  "nan",   "infinity",
      "infinit", "1..2", "1e400", "-1e400", "1e-400", "4e-320", "00012", "5e-1e3"};
  for (const std::string& text : texts) {
    double standIn = -7.25;
    double standard = -7.25;
    const char* end = text.data() + text.size();
    const auto got = compat::fallback::from_chars(text.data(), end, standIn);
    const auto want = std::from_chars(text.data(), end, standard);
    EXPECT_EQ(got.ptr - text.data(), want.ptr - text.data()) << '"' << text << '"';
    EXPECT_EQ(got.ec, want.ec) << '"' << text << '"';
    if (want.ec == std::errc() && !std::isnan(standard)) {
      EXPECT_EQ(standIn, standard) << '"' << text << '"';
    }
  }
}
#endif

TEST(StdCompatTest, ShortBuffersAreRefused) {
  char text[3];
  const auto result = compat::fallback::to_chars(text, text + sizeof text, 0.125);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
}

}  // namespace
