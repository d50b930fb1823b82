#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Every text key the code asks for by name, as SaveKeys.h lists the save
// keys: one line each, the constant's name and the key in assets/texts/.
// The launch checks every one against both languages' files (game/TextKeysInUse.h),
// so a missing text stops the start instead of showing its key on screen.
// A new key is one more line here.
#define SOLMEA_TEXT_KEYS(KEY)                                       \
  /* The battle screen's labels. */                                 \
  KEY(LevelUpDamageLarge, "levelup.damage.large")                   \
  KEY(LevelUpDamageSmall, "levelup.damage.small")                   \
  KEY(LevelUpTurn, "levelup.turn")                                  \
  KEY(LevelUpSuffix, "levelup.suffix")                              \
  KEY(StatusPoints, "status.points")                                \
  KEY(StatusPointsUnit, "status.points.unit")                       \
  KEY(StatusReset, "status.reset")                                  \
  KEY(StatusResetCount, "status.reset.count")                       \
  /* The heroine's actions. */                                      \
  KEY(SkillReady, "msg.caption.skill.ready")                        \
  KEY(SkillCooling, "msg.caption.skill.cooling")                    \
  KEY(HeroineSkill, "heroine.skill")                                \
  KEY(Attack, "msg.attack")                                         \
  KEY(AttackCritical, "msg.attack.critical")                        \
  KEY(Skill, "msg.skill")                                           \
  KEY(SkillCritical, "msg.skill.critical")                          \
  KEY(Evade, "msg.evade")                                           \
  KEY(Defend, "msg.defend")                                         \
  KEY(NoStamina, "msg.nostamina")                                   \
  /* The encounter and the enemy's turn. */                         \
  KEY(EncounterNotice, "msg.encounter.notice")                      \
  KEY(EncounterNoticeBreak, "msg.encounter.notice.break")           \
  KEY(EnemyAttackEvaded, "msg.enemy.attack.evaded")                 \
  KEY(EnemySkillEvaded, "msg.enemy.skill.evaded")                   \
  KEY(EnemySkillEvadedBreak, "msg.enemy.skill.evaded.break")        \
  KEY(EnemyAttackNoStamina, "msg.enemy.attack.nostamina")           \
  KEY(EnemySkillNoStamina, "msg.enemy.skill.nostamina")             \
  KEY(EnemyAttackHit, "msg.enemy.attack.hit")                       \
  KEY(EnemySkillHit, "msg.enemy.skill.hit")                         \
  /* The end of a battle. */                                        \
  KEY(AdsOffer, "battleend.adsoffer")                               \
  KEY(Defeat, "battleend.defeat")                                   \
  KEY(DefeatCapped, "battleend.defeat.capped")                      \
  KEY(Win, "battleend.win")                                         \
  /* The reminder notification. */                                  \
  KEY(ReminderMessage, "reminder.message")                          \
  KEY(ReminderTitle, "reminder.title")                              \
  /* The ranking board. */                                          \
  KEY(RankingCaption, "ranking.caption")                            \
  KEY(RankingReading, "ranking.reading")                            \
  KEY(RankingNoRecord, "ranking.no_record")                         \
  KEY(RankingSending, "ranking.sending")                            \
  KEY(RankingSendFailed, "ranking.send_failed")                     \
  KEY(RankingRankUnknown, "ranking.rank_unknown")                   \
  KEY(RankingRankPrefix, "ranking.rank_prefix")                     \
  KEY(RankingRankMiddle, "ranking.rank_middle")                     \
  KEY(RankingRankSuffix, "ranking.rank_suffix")                     \
  KEY(RankingNoName, "ranking.no_name")                             \
  KEY(RankingUnreadable, "ranking.unreadable")                      \
  /* The save notice: the save fails, it is saved again. */         \
  KEY(SaveFailing, "notice.save.failing")                           \
  KEY(SavedAgain, "notice.save.again")                              \
  /* The transfer panel's prompts and answers. */                   \
  KEY(TransferMakePrompt, "transfer.make.prompt")                   \
  KEY(TransferCodePrompt, "transfer.restore.code")                  \
  KEY(TransferPasswordPrompt, "transfer.restore.password")          \
  KEY(TransferPasswordBounds, "transfer.password.bounds")           \
  KEY(TransferPasswordPlain, "transfer.password.plain")             \
  KEY(TransferSending, "transfer.sending")                          \
  KEY(TransferMade, "transfer.made")                                \
  KEY(TransferRestored, "transfer.restored")                        \
  KEY(TransferRefused, "transfer.refused")                          \
  KEY(TransferTooManyTries, "transfer.too_many_tries")              \
  KEY(TransferUnavailable, "transfer.unavailable")                  \
  KEY(TransferUnreadable, "transfer.unreadable")                    \
  KEY(TransferNoServer, "transfer.no_server")                       \
  /* The banners drawn by the window: each game's name and copy. */ \
  KEY(HouseAdVompelName, "housead.vompel.name")                     \
  KEY(HouseAdVompelCopy, "housead.vompel.copy")                     \
  KEY(HouseAdKestrineName, "housead.kestrine.name")                 \
  KEY(HouseAdKestrineCopy, "housead.kestrine.copy")                 \
  KEY(HouseAdDralmiName, "housead.dralmi.name")                     \
  KEY(HouseAdDralmiCopy, "housead.dralmi.copy")                     \
  KEY(HouseAdFosskName, "housead.fossk.name")                       \
  KEY(HouseAdFosskCopy, "housead.fossk.copy")                       \
  KEY(HouseAdMiruneTapName, "housead.mirunetap.name")               \
  KEY(HouseAdMiruneTapCopy, "housead.mirunetap.copy")               \
  KEY(HouseAdMiruneTapGirlName, "housead.mirunetapgirl.name")       \
  KEY(HouseAdMiruneTapGirlCopy, "housead.mirunetapgirl.copy")

namespace TextKeys {
#define SOLMEA_TEXT_KEY_CONSTANT(name, key) inline constexpr const char* name = key;
SOLMEA_TEXT_KEYS(SOLMEA_TEXT_KEY_CONSTANT)
#undef SOLMEA_TEXT_KEY_CONSTANT
}  // namespace TextKeys

// The key of an enemy character's text, such as "enemy.4.line.2" or
// "enemy.8.skill"; which ones a stage asks for is in game/TextKeysInUse.h.
inline std::string EnemyTextKey(std::int32_t character, std::string_view what) {
  return "enemy." + std::to_string(character) + "." + std::string(what);
}

// The English text of a label of the battle scene by the label's name,
// such as "eigo.Gallery".
inline std::string EigoTextKey(std::string_view labelName) {
  return "eigo." + std::string(labelName);
}

}  // namespace game
