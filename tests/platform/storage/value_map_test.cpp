#include "platform/storage/ValueMap.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace platform {
namespace {

using nlohmann::json;

// Text is left out, so a "texts" group is refused here although the map itself can hold strings.
constexpr std::initializer_list<ValueKind> kSaveKinds = {ValueKind::Int, ValueKind::Flag};

ValueMap Sample() {
  ValueMap map;
  map.Set("gold", int32_t{120});
  map.Set("min", std::numeric_limits<int32_t>::min());
  map.Set("max", std::numeric_limits<int32_t>::max());
  map.Set("met_sage", true);
  map.Set("quote\"and\nnewline \xc3\xa4", false);
  return map;
}

TEST(ValueMap, DocumentRoundTripsAndIsStable) {
  json document = Sample().ToDocument(kSaveKinds);
  // Comparing parsed JSON ignores spacing and key order; the dump() comparison at the end of the
  // test also pins the written text.
  EXPECT_EQ(document, json::parse(R"({"format":1,
      "ints":{"gold":120,"min":-2147483648,"max":2147483647},
      "flags":{"met_sage":true,"quote\"and\nnewline \u00e4":false}})"));
  auto back = ValueMap::FromDocument(document, kSaveKinds);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->Dump(), Sample().Dump());
  EXPECT_EQ(back->ToDocument(kSaveKinds).dump(), document.dump());
}

TEST(ValueMap, SetReportsChangeAndKindDecidesWhatReadsSee) {
  ValueMap map;
  EXPECT_TRUE(map.Set("k", int32_t{1}));
  EXPECT_FALSE(map.Set("k", int32_t{1}));
  EXPECT_TRUE(map.Set("k", true));  // same key, other kind: replaces
  EXPECT_EQ(map.Int("k"), std::nullopt);
  EXPECT_EQ(map.Flag("k"), true);
  EXPECT_EQ(map.Text("k"), std::nullopt);
  EXPECT_TRUE(map.Set("k", std::string("1")));
  EXPECT_EQ(map.Text("k"), "1");
  EXPECT_EQ(map.Dump(), json::parse(R"({"k":"1"})"));
}

struct DocumentCase {
  const char* name;
  const char* document;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the
// struct's raw bytes.
void PrintTo(const DocumentCase& c, std::ostream* os) { *os << c.name; }

class RejectedDocumentTest : public ::testing::TestWithParam<DocumentCase> {};

TEST_P(RejectedDocumentTest, GivesNothing) {
  // json::parse throws on bad syntax, so each case must be well-formed JSON that is wrong only in
  // its structure or values.
  EXPECT_EQ(ValueMap::FromDocument(json::parse(GetParam().document), kSaveKinds), std::nullopt);
}

// 18446744073709551615 is 2^64 - 1, which an unchecked narrowing would turn into -1. Case names
// become test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Documents, RejectedDocumentTest,
    ::testing::Values(
        DocumentCase{"NotAnObject", R"([1,2])"}, DocumentCase{"NoFormat", R"({"ints":{}})"},
        DocumentCase{"FutureFormat", R"({"format":2,"ints":{}})"},
        DocumentCase{"FormatAsText", R"({"format":"1"})"},
        DocumentCase{"GroupNotAllowedHere", R"({"format":1,"texts":{"a":"b"}})"},
        DocumentCase{"UnknownGroup", R"({"format":1,"extra":{}})"},
        DocumentCase{"GroupNotAnObject", R"({"format":1,"ints":[1]})"},
        DocumentCase{"FlagInInts", R"({"format":1,"ints":{"a":true}})"},
        DocumentCase{"FractionInInts", R"({"format":1,"ints":{"a":1.5}})"},
        DocumentCase{"AboveInt32", R"({"format":1,"ints":{"a":2147483648}})"},
        DocumentCase{"BelowInt32", R"({"format":1,"ints":{"a":-2147483649}})"},
        DocumentCase{"HugeUnsigned", R"({"format":1,"ints":{"a":18446744073709551615}})"},
        DocumentCase{"NumberInFlags", R"({"format":1,"flags":{"a":1}})"},
        DocumentCase{"KeyInTwoGroups", R"({"format":1,"ints":{"a":1},"flags":{"a":true}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ValueMap, MissingGroupsMeanNoValues) {
  auto map = ValueMap::FromDocument(json::parse(R"({"format":1})"), kSaveKinds);
  ASSERT_TRUE(map);
  EXPECT_EQ(map->Dump(), json::object());
}

}  // namespace
}  // namespace platform
