#include "session/SessionFields.h"

#include <type_traits>

namespace game {

std::vector<SessionField> SessionFields(SessionState& s) {
  return {
      {"PageInt", &s.PageInt},
      {"TekiInt", &s.TekiInt},
      {"Page1TxtInt", &s.Page1TxtInt},
      {"Page10TxtInt", &s.Page10TxtInt},
      {"DamageInt", &s.DamageInt},
      {"KaihiBool", &s.KaihiBool},
      {"AGIKaihi", &s.AGIKaihi},
      {"AGIKaihiRansu", &s.AGIKaihiRansu},
      {"DefenceRansu", &s.DefenceRansu},
      {"StmGoF", &s.StmGoF},
      {"HP", &s.HP},
      {"STM", &s.STM},
      {"STR", &s.STR},
      {"AGI", &s.AGI},
      {"LUC", &s.LUC},
      {"Lv", &s.Lv},
      {"SkillCoolInt", &s.SkillCoolInt},
      {"TekiHP", &s.TekiHP},
      {"SumDamage", &s.SumDamage},
      {"TrunLevelInt", &s.TrunLevelInt},
      {"StReset", &s.StReset},
      {"StResetInt", &s.StResetInt},
      {"StatusTimes", &s.StatusTimes},
      {"StatusInt", &s.StatusInt},
      {"Turn", &s.Turn},
      {"KyaraName", &s.KyaraName},
      {"AdsRansu", &s.AdsRansu},
      {"SEF", &s.SEF},
      {"BGMF", &s.BGMF},
      {"EigoF", &s.EigoF},
  };
}

nlohmann::json SessionNumbers(SessionState s) {
  nlohmann::json numbers = nlohmann::json::object();
  for (const SessionField& f : SessionFields(s)) {
    std::visit(
        [&](auto* value) {
          if constexpr (std::is_arithmetic_v<std::remove_pointer_t<decltype(value)>>)
            numbers[std::string(f.name)] = *value;
        },
        f.target);
  }
  return numbers;
}

}  // namespace game
