// Stage 1 played by the built game from a script with a fixed seed, from
// the encounter to the blow that decides it, in Japanese and in English:
// every message of the battle pages is checked against its table.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/PlayGame.h"
#include "support/TempDir.h"

namespace {

using nlohmann::json;

// Attacks every turn until stamina runs out; with seed 7 the heroine then
// falls to the blow against a heroine without stamina. A landed blow
// flashes over the battle for about a quarter of a second and takes the
// taps on it, so every tap of the battle waits one out, as a player's would.
constexpr const char* AttackToTheEnd = R"(tap Page1Go
dump
tap Page1Go
dump
tap TujoATK
dump
wait 0.3
tap Page1Go
dump
wait 0.3
tap Page1Go
dump
wait 0.3
tap TujoATK
dump
wait 0.3
tap Page1Go
dump
wait 0.3
tap Page1Go
dump
wait 0.3
tap TujoATK
dump
wait 0.3
tap Page1Go
dump
wait 0.3
tap Page1Go
dump
wait 0.3
tap TujoATK
dump
wait 0.3
tap Page1Go
dump
wait 0.3
tap Page1Go
dump
wait 0.3
tap Page1Go
dump
)";

struct Language {
  const char* name;
  const char* lang;
  bool english;
};
constexpr Language Japanese{"ja", "ja_JP.UTF-8", false};
constexpr Language English{"en", "en_US.UTF-8", true};

// Plays from launch: the tutorial's button, then the first encounter line
// once its continue control has come up, then the rest of the script.
testsupport::PlayResult PlayStageOne(const Language& language, const std::string& rest,
                                     const std::string& before = "") {
  testsupport::TempDir data;
  std::string script = before + "wait 3.2\n";
  if (language.english) script += "set EigoF true\n";  // the ads controller's job, later
  script += "tap StartTu\nwait 0.5\ndump\n" + rest;
  testsupport::PlayOptions options;
  options.seed = "7";
  options.environment = {std::string("LANG=") + language.lang};
  return testsupport::Play(data.Path(), script, options);
}

std::string Message(const json& dump, const Language& language) {
  return dump["objects"]["Main"][language.english ? "MainTxtE" : "MainTxt"]["text"];
}

std::string Fill(std::string text, const std::string& number) {
  const auto at = text.find("{D}");
  if (at != std::string::npos) text.replace(at, 3, number);
  return text;
}

// The texts the enemy's turn may show, given what the dumps around it say.
std::set<std::string> EnemyTurnTexts(const json& before, const json& after, bool english) {
  const std::int32_t lost = before["session"]["HP"].get<int>() - after["session"]["HP"].get<int>();
  const bool exhausted = before["session"]["STM"].get<int>() <= 0;
  if (english) {
    if (after["session"]["KaihiBool"])
      return {"Frosca attacked Miona.\nHowever, she did not do any damage.",
              "Spellcard Spiritual　Snow mark Snow Ribbon\nBut she did not do any damage."};
    if (exhausted)
      return {"Frosca attacked Miona.\nAnd She inflicted 999999 damage.",
              "Spellcard Spiritual　Snow mark Snow Ribbon\nAnd she did 999999 damage."};
    std::set<std::string> texts;
    if (lost <= 3)
      texts.insert(
          Fill("Frosca attacked Miona.\nAnd She inflicted {D} damage.", std::to_string(lost)));
    if (lost % 3 == 0)
      texts.insert(Fill("Spellcard Spiritual　Snow mark Snow Ribbon\nAnd She inflicted {D} damage.",
                        std::to_string(lost)));
    return texts;
  }
  if (after["session"]["KaihiBool"])
    return {"フロスカは、ミオナに攻撃をした。\nしかし、ダメージを与えられなかった。",
            "スペルカード　雪符「スノウリボン」\nしかし、ダメージを与えられなかった。"};
  if (exhausted)
    return {"フロスカは、ミオナに攻撃をした。\nそして、999999のダメージを与えた。",
            "スペルカード　雪符「スノウリボン」\nそして、999999のダメージを与えた。"};
  std::set<std::string> texts;
  if (lost <= 3)
    texts.insert(Fill("フロスカは、ミオナに攻撃をした。\nそして、{D}のダメージを与えた。",
                      std::to_string(lost)));
  if (lost % 3 == 0)
    texts.insert(Fill("スペルカード　雪符「スノウリボン」\nそして、{D}のダメージを与えた。",
                      std::to_string(lost)));
  return texts;
}

// The heroine's attack: with STR 10 a plain blow deals 8 to 12, a critical
// one (LUC 10) twice that.
std::string AttackText(const json& before, const json& after, bool english) {
  const float dealt =
      after["session"]["SumDamage"].get<float>() - before["session"]["SumDamage"].get<float>();
  const std::string d = std::to_string(static_cast<int>(dealt));
  const bool critical = dealt > 12.0f;
  if (english)
    return Fill(critical ? "Miona attacked Frosca.\nCritical!!\nAnd She inflicted {D} damage."
                         : "Miona attacked Frosca.\nAnd She inflicted {D} damage.",
                d);
  return Fill(
      critical
          ? "ミオナは、フロスカに攻撃をした。\nクリティカル！！\nそして、{D}のダメージを与えた。"
          : "ミオナは、フロスカに攻撃をした。\nそして、{D}のダメージを与えた。",
      d);
}

TEST(BattleScript, StageOneFromTheEncounterToTheDecidingBlow) {
  for (const Language& language : {Japanese, English}) {
    SCOPED_TRACE(language.name);
    const testsupport::PlayResult run = PlayStageOne(language, AttackToTheEnd);
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_GE(run.dumps.size(), 10u);
    const bool en = language.english;

    EXPECT_EQ(Message(run.dumps[0], language),
              en ? "I ran into Frosca." : "フロスカ　に遭遇しました。");
    EXPECT_EQ(Message(run.dumps[1], language),
              en ? "Jajan! A strong enemy is coming! I will never let you through here!"
                 : "「じゃじゃーん！強敵参上！\nここは絶対に通さないんだから～！」");
    std::set<int> pagesSeen;
    for (std::size_t i = 1; i < run.dumps.size(); ++i) {
      const json& before = run.dumps[i - 1];
      const json& after = run.dumps[i];
      const int page = after["session"]["PageInt"];
      pagesSeen.insert(page);
      SCOPED_TRACE("dump " + std::to_string(i) + ", page " + std::to_string(page));
      if (page == 3) {
        EXPECT_EQ(Message(after, language), AttackText(before, after, en));
      } else if (page == 7) {
        EXPECT_EQ(Message(after, language),
                  en ? "Miona has no stamina." : "ミオナは、スタミナがない。");
      } else if (page == 8) {
        const auto allowed = EnemyTurnTexts(before, after, en);
        EXPECT_TRUE(allowed.contains(Message(after, language))) << Message(after, language);
      }
      // One track from the encounter to the enemy's last turn.
      if (page != 9) {
        EXPECT_EQ(after["audio"][0], "audio/bgm01.mid");
      }
    }
    const json& last = run.dumps.back();
    EXPECT_EQ(last["session"]["PageInt"], 9) << "the battle is decided";
    EXPECT_EQ(last["session"]["HP"], 0);
    EXPECT_TRUE(pagesSeen.contains(2) && pagesSeen.contains(3) && pagesSeen.contains(8));
    EXPECT_TRUE(pagesSeen.contains(7)) << "stamina ran out on the way";
  }
}

TEST(BattleScript, BattleWithoutStaminaEndsOnTheNoStaminaPageAndTheBigBlow) {
  for (const Language& language : {Japanese, English}) {
    SCOPED_TRACE(language.name);
    const testsupport::PlayResult run = PlayStageOne(
        language, "tap Page1Go\ndump\ntap Page1Go\ndump\nwait 0.3\ntap Page1Go\ndump\n",
        "save STM 0\n");
    ASSERT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(run.dumps.size(), 4u);
    const bool en = language.english;

    EXPECT_EQ(run.dumps[0]["session"]["STM"], 0);
    EXPECT_EQ(run.dumps[1]["session"]["PageInt"], 7) << "straight from the encounter";
    EXPECT_EQ(Message(run.dumps[1], language),
              en ? "Miona has no stamina." : "ミオナは、スタミナがない。");
    EXPECT_EQ(run.dumps[2]["session"]["PageInt"], 8);
    EXPECT_FALSE(run.dumps[2]["session"]["KaihiBool"]);
    EXPECT_EQ(run.dumps[2]["session"]["HP"], 0);
    const auto allowed = EnemyTurnTexts(run.dumps[1], run.dumps[2], en);
    EXPECT_TRUE(allowed.contains(Message(run.dumps[2], language)))
        << Message(run.dumps[2], language);
    EXPECT_NE(Message(run.dumps[2], language).find("999999"), std::string::npos);
    EXPECT_EQ(run.dumps[3]["session"]["PageInt"], 9);
  }
}

}  // namespace
