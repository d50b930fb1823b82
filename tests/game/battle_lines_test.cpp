// The enemies' lines as content: every line the battle needs exists in both
// languages, in the form each language writes it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "session/GameTexts.h"

namespace {

const game::GameTexts& Texts() {
  static const game::GameTexts texts =
      game::GameTexts::Load(std::filesystem::path(SOLMEA_ASSET_DIR) / "texts");
  return texts;
}

// Japanese lines are spoken in 「」; English ones have neither brackets nor breaks.
void ExpectSpokenLine(const std::string& key) {
  SCOPED_TRACE(key);
  ASSERT_TRUE(Texts().ja.Has(key));
  ASSERT_TRUE(Texts().en.Has(key));
  const std::string& ja = Texts().ja.Get(key);
  const std::string& en = Texts().en.Get(key);
  EXPECT_TRUE(ja.starts_with("「") && ja.ends_with("」")) << ja;
  EXPECT_FALSE(en.empty());
  EXPECT_EQ(en.find('\n'), std::string::npos) << en;
  for (const char* bracket : {"「", "」", "\""}) EXPECT_EQ(en.find(bracket), std::string::npos);
}

TEST(BattleLines, EveryEncounterAndClosingLineExists) {
  const std::pair<int, int> encounter[] = {{1, 2}, {2, 2}, {2, 3}, {3, 2},  {3, 3}, {4, 2},
                                           {4, 3}, {5, 2}, {5, 3}, {6, 2},  {6, 3}, {7, 2},
                                           {8, 2}, {9, 2}, {9, 3}, {10, 2}, {10, 3}};
  for (const auto& [c, slot] : encounter)
    ExpectSpokenLine("enemy." + std::to_string(c) + ".line." + std::to_string(slot));
  for (int c = 1; c <= 10; ++c) ExpectSpokenLine("enemy." + std::to_string(c) + ".closing.1");
  ExpectSpokenLine("enemy.5.closing.2");
}

TEST(BattleLines, QuotedLinesStandAsWritten) {
  struct Case {
    const char* key;
    const char* ja;
    const char* en;
  };
  for (const Case& c : {
           Case{"enemy.1.line.2", "「じゃじゃーん！強敵参上！\nここは絶対に通さないんだから～！」",
                "Jajan! A strong enemy is coming! I will never let you through here!"},
           Case{"enemy.4.line.2",
                "「人間ってやっぱり使えないのね。\nこんな娘一人捕まえられないなんて」",
                "Human beings can't be used after all. I can't catch such a girl alone."},
           Case{"enemy.4.closing.1", "「すん……楽しい夜になるはずだったのに……」",
                "Sorry ... it was supposed to be a fun night ..."},
           Case{"enemy.5.closing.1", "「そんなんで勝ったと思ってるの？\nつまんなーい」",
                "Do you think you won that way? It's boring."},
       }) {
    EXPECT_EQ(Texts().ja.Get(c.key), c.ja);
    EXPECT_EQ(Texts().en.Get(c.key), c.en);
  }
}

TEST(BattleLines, NamesAndSkillsOfEveryCharacter) {
  struct Case {
    int c;
    const char* fullJa;
    const char* fullEn;
    const char* skillJa;
    const char* skillEn;
  };
  for (const Case& c : {
           Case{1, "フロスカ", "Frosca", "雪符「スノウリボン」", "Snow mark Snow Ribbon"},
           Case{2, "リブレア・ソーン", "Librea Thorn", "炎符「フレアリーフ」",
                "Flame mark Flare Leaf"},
           Case{3, "ヴァシュカ・ロウ", "Vashka Rowe", "手品「銀のすり替え」", "Trick Silver Swap"},
           Case{4, "ノクティア・ヴァルネス", "Noctia Varnesse", "夜符「クリムゾンムーン」",
                "Night mark Crimson Moon"},
           Case{5, "セルフィナ・ヴァルネス", "Selfina Varnesse", "秘戯「ベリーケージ」",
                "Secret play Berry Cage"},
           Case{6, "マリエル・ドーン", "Mariel Dawn", "糸符「人形の舞踏会」",
                "Thread sign Doll Ballroom"},
           Case{7, "ケスティ・ミラ", "Kesty Mira", "剣符「半月の一閃」",
                "Blade sign Half-Moon Flash"},
           Case{8, "ユラノ・セイ", "Yurano Sei", "霊符「迷い蝶の庭」",
                "Spirit sign Garden of Lost Butterflies"},
           Case{9, "シェルナ", "Sherna", "使符「紙鶴の祈り」", "Servant sign Paper Crane Prayer"},
           Case{10, "オルティナ", "Ortina", "境符「夜明けの綻び」", "Border sign Dawn Seam"},
       }) {
    const std::string key = "enemy." + std::to_string(c.c) + ".";
    EXPECT_EQ(Texts().ja.Get(key + "fullname"), c.fullJa);
    EXPECT_EQ(Texts().en.Get(key + "fullname"), c.fullEn);
    EXPECT_EQ(Texts().ja.Get(key + "skill"), c.skillJa);
    EXPECT_EQ(Texts().en.Get(key + "skill"), c.skillEn);
  }
}

}  // namespace
