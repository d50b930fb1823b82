#pragma once

#include <memory>
#include <string>

#include "store/ScoreStore.h"
#include "store/TransferStore.h"

namespace rankserver {

// Opens the store that the --db setting names: sqlite:PATH or a PostgreSQL
// URL, the latter with its rank index in the Redis that `redis` names (the
// --redis setting), if any, with redisPassword if set. Throws StoreError
// when it cannot be opened.
std::unique_ptr<ScoreStore> OpenStore(const std::string& db, const std::string& redis = {},
                                      const std::string& redisPassword = {});

// The transfer codes' store in the same database as OpenStore's (open that
// first: it makes a new SQLite file as the ranking wants it).
std::unique_ptr<TransferStore> OpenTransferStore(const std::string& db);

// The --db setting as it may be logged: a SQLite path as given, a
// PostgreSQL URL as its host, port, database and user, never its password.
std::string DescribeStore(const std::string& db);

}  // namespace rankserver
