#pragma once

#include <cstdint>

// The game reads the save through these; the rules see only a ValueStore.
#include "platform/storage/SaveStore.h"
#include "platform/storage/ValueStore.h"

namespace game {

// Every save key with the one default that all its readers use.
struct IntKey {
  const char* name;
  std::int32_t defaultValue;
};
struct FlagKey {
  const char* name;
  bool defaultValue;
};

namespace SaveKeys {
inline constexpr FlagKey StartTuF{"StartTuF", false};
inline constexpr IntKey ClearInt{"ClearInt", 0};
inline constexpr IntKey HP{"HP", 10};
inline constexpr IntKey STM{"STM", 10};
inline constexpr IntKey STR{"STR", 10};
inline constexpr IntKey AGI{"AGI", 10};
inline constexpr IntKey LUC{"LUC", 10};
inline constexpr IntKey Lv{"Lv", 1};
inline constexpr IntKey StatusTimes{"StatusTimes", 5};
inline constexpr IntKey StatusInt{"StatusInt", 0};
inline constexpr FlagKey StReset{"StReset", false};
inline constexpr IntKey ReviewInt{"ReviewInt", 0};
}  // namespace SaveKeys

inline std::int32_t Read(const platform::ValueStore& save, IntKey key) {
  return save.ReadInt(key.name, key.defaultValue);
}
inline bool Read(const platform::ValueStore& save, FlagKey key) {
  return save.ReadFlag(key.name, key.defaultValue);
}
inline void Write(platform::ValueStore& save, IntKey key, std::int32_t value) {
  save.WriteInt(key.name, value);
}
inline void Write(platform::ValueStore& save, FlagKey key, bool value) {
  save.WriteFlag(key.name, value);
}

}  // namespace game
