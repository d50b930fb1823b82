#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

// The game's live state, one record per process: every screen reads and
// writes it directly, and it survives every scene load. Fields are in the
// order the battle code documents them; the initial values are those of a
// fresh launch.
struct SessionState {
  std::int32_t PageInt = 1;
  std::int32_t TekiInt = 1;
  std::int32_t Page1TxtInt = 1;
  std::int32_t Page10TxtInt = 1;
  float DamageInt = 1.0f;
  bool KaihiBool = true;
  float AGIKaihi = 0.0f;
  std::int32_t AGIKaihiRansu = 0;
  std::int32_t DefenceRansu = 1;
  bool StmGoF = false;
  std::int32_t HP = 10;
  std::int32_t STM = 10;
  std::int32_t STR = 10;
  std::int32_t AGI = 10;
  std::int32_t LUC = 10;
  std::int32_t Lv = 1;
  std::int32_t SkillCoolInt = 0;
  float TekiHP = 0.0f;
  float SumDamage = 0.0f;
  std::int32_t TrunLevelInt = 0;
  bool StReset = false;
  std::int32_t StResetInt = 0;
  std::int32_t StatusTimes = 5;
  std::int32_t StatusInt = 0;
  std::int32_t Turn = 0;
  std::optional<std::string> KyaraName;
  std::int32_t AdsRansu = 0;
  bool SEF = true;
  bool BGMF = true;
  bool EigoF = false;
};

// The process-wide record, one of the ProcessRecords (ProcessRecords.h),
// made with its initial values on first use.
SessionState& Session();

}  // namespace game
