#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rankserver {

// One transfer code as the store keeps it: never the code itself, only its
// hash, and the player's password as a slow hash; the save's values as the
// game sent them; when it stops being usable (Unix seconds). With
// --verified-scores also what the server itself carries to the restoring
// install (its replayed progress and its records), else empty.
struct TransferEntry {
  std::string codeHash;
  std::string passwordHash;
  std::string save;
  std::int64_t expiresAt = 0;
  std::string carried = {};
};

// What a spent code gives back.
struct SpentTransfer {
  std::string save;
  std::string carried;
};

// Where the saves waiting for a transfer live, beside the ranking's records
// in the same database. Every operation may be called from many threads and
// server processes at once and may throw StoreError; each is one atomic
// statement, so two restores of one code can never both take it.
class TransferStore {
 public:
  virtual ~TransferStore() = default;

  // Keeps a new entry; false when its code hash is taken (a collision of
  // random codes, retried by the caller with a new code).
  virtual bool Put(const TransferEntry& entry) = 0;
  // Counts one try on the code and answers its password hash, if the code is
  // known, not expired at `now` and not yet tried `maxTries` times. The try is
  // counted before the password is checked, so tries sent side by side cannot
  // pass the limit while they wait for each other's check.
  virtual std::optional<std::string> BeginTry(const std::string& codeHash, std::int64_t now,
                                              int maxTries) = 0;
  // Removes the entry and answers its save: the code is spent. None when it
  // is gone already (another restore took it, or it expired meanwhile).
  virtual std::optional<SpentTransfer> Spend(const std::string& codeHash, std::int64_t now) = 0;
  // Removes the entries expired at `now`; answers how many.
  virtual std::int64_t RemoveExpired(std::int64_t now) = 0;
};

}  // namespace rankserver
