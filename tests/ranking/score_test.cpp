// Scores, board settings and the board list.
#include <gtest/gtest.h>

#include <string>

#include "ranking/NumberScore.h"
#include "ranking/RankingBoards.h"
#include "ranking/TimeScore.h"
#include "support/LogWatch.h"

namespace ranking {
namespace {

// Runs body while stderr is captured and returns what was written there, so a test can compare log
// lines to the byte. GoogleTest allows one stderr capture at a time, so body must not call
// CaptureLog itself.
std::string CaptureLog(const std::function<void()>& body) {
  ::testing::internal::CaptureStderr();
  body();
  return ::testing::internal::GetCapturedStderr();
}

class ScoreTest : public ::testing::Test {
 protected:
  // Must stay declared before culture, which is constructed from it: members are initialised in
  // the order of their declaration.
  platform::NumberFormat numbers{"en_US"};
  platform::CultureFormat culture{numbers};
};

// The board keeps its default type, which the test expects to be Number.
TEST_F(ScoreTest, NumberBoardsRebuildScoresOrWarn) {
  RankingInfo board;
  struct Case {
    const char* text;
    const char* format;  // nullptr: none
    bool built;
    double value;
    const char* display;
  };
  for (const Case& c : {
           // Group separators are accepted on reading and come back only through the format:
           // 1234567 shows as 1,234,567 under #,##0. 1e999 is well formed but too large for a
           // double, so it is refused like "abc" and does not become infinity.
           Case{"123456", nullptr, true, 123456, "123456"},
           Case{"1234.5", nullptr, true, 1234.5, "1234.5"},
           Case{"1,234,567", "", true, 1234567, "1234567"},
           Case{"1234567", "#,##0", true, 1234567, "1,234,567"},
           Case{"1E+15", nullptr, true, 1e15, "1E+15"},
           Case{"abc", nullptr, false, 0, ""},
           Case{"", nullptr, false, 0, ""},
           Case{"1e999", nullptr, false, 0, ""},
       }) {
    // The board is shared by the cases, so the format is set anew for each one; otherwise #,##0
    // would carry over into the cases after it.
    board.CustomFormat = c.format ? std::optional<std::string>(c.format) : std::nullopt;
    std::shared_ptr<const IScore> score;
    // The score is assigned inside the captured call, so one call yields both the result and its
    // log.
    const std::string log = CaptureLog([&] { score = board.BuildScore(c.text, culture); });
    // An ASSERT, since the checks further down dereference the score.
    ASSERT_EQ(score != nullptr, c.built) << c.text;
    if (!c.built) {
      // The warning must quote the refused text unchanged between the brackets.
      EXPECT_NE(log.find(std::string("[warning] 不正なデータが渡されました。[") + c.text + "]\n"),
                std::string::npos)
          << log;
      continue;
    }
    EXPECT_TRUE(log.empty()) << log;
    EXPECT_EQ(score->Type(), ScoreType::Number);
    EXPECT_EQ(score->Value(), c.value) << c.text;
    EXPECT_EQ(score->TextForDisplay(), c.display) << c.text;
  }
}

TEST_F(ScoreTest, NumberTextsForSaveIgnoreTheFormat) {
  // The format would show this score without its decimals; the saved text keeps .25 and has no
  // group separators, so nothing is lost by saving.
  EXPECT_EQ(NumberScore(1234567.25, "#,##0", culture).TextForSave(), "1234567.25");
  // Texts hold up to 15 significant digits. 999999999999999 has exactly 15 and stays plain, 1e15
  // would need 16 and turns to exponent form, and a third is cut after fifteen 3s.
  EXPECT_EQ(NumberScore(999999999999999.0, std::nullopt, culture).TextForDisplay(),
            "999999999999999");
  EXPECT_EQ(NumberScore(1e15, std::nullopt, culture).TextForDisplay(), "1E+15");
  EXPECT_EQ(NumberScore(1.0 / 3.0, std::nullopt, culture).TextForSave(), "0.333333333333333");
}

TEST_F(ScoreTest, TimeBoardsReadTickCounts) {
  RankingInfo board;
  board.Type = ScoreType::Time;
  board.CustomFormat = "mm:ss";
  // Ticks of 100 ns, ten million to the second: 600000000 ticks are 60 seconds, shown as 01:00 by
  // mm:ss. Value and the saved text stay in ticks.
  auto minute = board.BuildScore("600000000", culture);
  ASSERT_TRUE(minute);
  EXPECT_EQ(minute->Type(), ScoreType::Time);
  EXPECT_EQ(minute->TextForDisplay(), "01:00");
  EXPECT_EQ(minute->TextForSave(), "600000000");
  EXPECT_EQ(minute->Value(), 600000000.0);

  struct Case {
    const char* text;
    bool built;
    double value;
  };
  // Tick counts are whole 64-bit numbers: outer spaces and a single sign pass, while a fraction, a
  // group separator or a second sign is refused. The largest int64 is accepted and one more is
  // refused. As a double that largest value rounds to 2^63, and so does the literal it is compared
  // with.
  for (const Case& c : {Case{" 42 ", true, 42}, Case{"+7", true, 7}, Case{"-5", true, -5},
                        Case{"9223372036854775807", true, 9223372036854775807.0},
                        Case{"9223372036854775808", false, 0}, Case{"1.5", false, 0},
                        Case{"1,000", false, 0}, Case{"+-1", false, 0}, Case{"", false, 0}}) {
    std::shared_ptr<const IScore> score;
    const std::string log = CaptureLog([&] { score = board.BuildScore(c.text, culture); });
    EXPECT_EQ(score != nullptr, c.built) << c.text;
    if (score) {
      EXPECT_EQ(score->Value(), c.value) << c.text;
    }
    // A warning must appear exactly when no score was built, so this one line checks both
    // directions.
    EXPECT_EQ(log.find("不正なデータが渡されました。") != std::string::npos, !c.built) << log;
  }
}

TEST_F(ScoreTest, AnotherKindOfBoardBuildsNothingQuietly) {
  RankingInfo board;
  // A type that is neither Number nor Time gives a null score without a warning, unlike bad text
  // on a known type.
  board.Type = static_cast<ScoreType>(7);
  std::shared_ptr<const IScore> score;
  EXPECT_TRUE(CaptureLog([&] { score = board.BuildScore("5", culture); }).empty());
  EXPECT_FALSE(score);
}

// Makes one board per class name, in the given order. The list is created even for no names:
// BoardsNamed({}) holds an empty list, while RankingBoards{} holds none, and GetRankingInfo
// reports the two differently.
RankingBoards BoardsNamed(std::initializer_list<const char*> classNames) {
  RankingBoards boards;
  boards.items.emplace();
  for (const char* name : classNames) {
    RankingInfo board;
    board.ClassName = name;
    boards.items->push_back(board);
  }
  return boards;
}

TEST(RankingBoards, UnknownIdsAreReportedWithTheRange) {
  testsupport::ExpectErrorLines theyAreReportedAsErrors;
  const RankingBoards one = BoardsNamed({"HiScore"});
  std::optional<RankingInfo> board;
  EXPECT_TRUE(CaptureLog([&] { board = one.GetRankingInfo(0); }).empty());
  ASSERT_TRUE(board);
  EXPECT_EQ(board->ClassName, "HiScore");

  struct Case {
    RankingBoards boards;
    std::int32_t id;
    std::vector<std::string> errors;
  };
  const std::string none = "ランキング設定が１つも見つかりませんでした。";
  const std::string range = "存在しないランキングIDが指定されました。指定可能";
  // The range shown ends at the number of boards minus one: three boards give 0~2, and an empty
  // list gives 0~-1. An empty list logs both errors, a missing list only the first.
  for (const Case& c : {
           Case{one, 1, {range + "[0~0] 指定[1]"}},
           Case{one, -1, {range + "[0~0] 指定[-1]"}},
           Case{BoardsNamed({"A", "B", "C"}), 3, {range + "[0~2] 指定[3]"}},
           Case{BoardsNamed({}), 0, {none, range + "[0~-1] 指定[0]"}},
           Case{RankingBoards{}, 0, {none}},
       }) {
    std::string expected;
    for (const std::string& error : c.errors) expected += "[error] " + error + "\n";
    // The whole log is compared, so an extra line fails as well as a missing one. Since board
    // still holds HiScore from the lookup above, the check after this also shows that a failed
    // lookup returns an empty result.
    EXPECT_EQ(CaptureLog([&] { board = c.boards.GetRankingInfo(c.id); }), expected);
    EXPECT_FALSE(board);
  }
}

TEST(RankingBoards, TheFirstSharedClassNameIsReported) {
  testsupport::ExpectErrorLines theyAreReportedAsErrors;
  struct Case {
    RankingBoards boards;
    std::string log;
  };
  const std::string error = "[error] いくつかのRanking設定でClassNameが重複しています。ClassName=";
  // First means first in the list, not first to repeat: in A, B, B, A the second B comes before
  // the second A, yet A is reported. One line is logged even though B is shared too.
  for (const Case& c : {
           Case{BoardsNamed({"A", "B", "A"}), error + "[A]\n"},
           Case{BoardsNamed({"A", "B", "B", "A"}), error + "[A]\n"},
           Case{BoardsNamed({"B", "A", "A"}), error + "[A]\n"},
           Case{BoardsNamed({"", "B", ""}), ""},
           Case{BoardsNamed({"", "", "B", "B"}), ""},  // only the first shared name counts
           Case{BoardsNamed({"A", "B"}), ""},
           Case{RankingBoards{}, ""},
       })
    EXPECT_EQ(CaptureLog([&] { c.boards.CheckDuplicateClassName(); }), c.log);
}

TEST(RankingBoards, ReadFromAuthoredJson) {
  const RankingBoards boards = RankingBoards::FromJson(
      R"({"items": [{"BoardName": "B", "Type": "Time", "Order": "OrderByDescending",
                     "CustomFormat": "mm:ss"}, {}]})",
      "test.json");
  ASSERT_EQ(boards.items->size(), 2u);
  EXPECT_EQ((*boards.items)[0].BoardName, "B");
  EXPECT_EQ((*boards.items)[0].ClassName, "HiScore");
  EXPECT_EQ((*boards.items)[0].Type, ScoreType::Time);
  EXPECT_EQ((*boards.items)[0].Order, ScoreOrder::OrderByDescending);
  EXPECT_EQ((*boards.items)[0].CustomFormat, "mm:ss");
  // The empty object shows the default of each field; the first item took its ClassName in the
  // same way.
  const RankingInfo defaults = (*boards.items)[1];
  EXPECT_EQ(defaults.BoardName, "ハイスコアランキング");
  EXPECT_EQ(defaults.Type, ScoreType::Number);
  EXPECT_EQ(defaults.Order, ScoreOrder::OrderByAscending);
  EXPECT_FALSE(defaults.CustomFormat);
  // Without an "items" key the list stays unset, which is not the same as an empty list.
  EXPECT_FALSE(RankingBoards::FromJson("{}", "empty.json").items);

  // Broken JSON, a wrong kind of value, an unknown key and an unknown enum name must all throw, so
  // that a typing mistake in the settings does not quietly become a default.
  for (const char* bad :
       {"[", R"({"items": {}})", R"({"boards": []})", R"({"items": [{"Typ": 1}]})",
        R"({"items": [{"Type": "Speed"}]})", R"({"items": [{"Order": 1}]})"}) {
    try {
      RankingBoards::FromJson(bad, "bad.json");
      ADD_FAILURE() << bad;
    } catch (const std::runtime_error& e) {
      // The message must name the source it was given. An exception not derived from
      // std::runtime_error, such as the JSON library's own parse error, would pass this handler by
      // and fail the test.
      EXPECT_NE(std::string(e.what()).find("bad.json"), std::string::npos) << e.what();
    }
  }
}

// Reads the real asset file, so an edit to the board's class name, type or order fails here. Id 0
// is the first board in the list.
TEST(RankingBoards, TheGamesBoardIsTheTotalDamageInHiScore) {
  const RankingBoards boards =
      RankingBoards::Load(std::filesystem::path(SOLMEA_ASSET_DIR) / "ranking" / "boards.json");
  const auto board = boards.GetRankingInfo(0);
  ASSERT_TRUE(board);
  EXPECT_EQ(board->ClassName, "HiScore");
  EXPECT_EQ(board->Type, ScoreType::Number);
  EXPECT_EQ(board->Order, ScoreOrder::OrderByDescending);
}

}  // namespace
}  // namespace ranking
