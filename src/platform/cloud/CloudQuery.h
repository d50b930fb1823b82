#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloud/CloudObject.h"

namespace platform {

// A condition on one key; CloudObject::IdKey stands for the object's id.
struct CloudCondition {
  enum class Op { EqualTo, GreaterThan };
  std::string key;
  Op op = Op::EqualTo;
  CloudValue value;
};

// Which objects of a class a count or find is about, in which order and how
// many at most. Ties of a sort keep the order in which objects were created.
struct CloudQuery {
  std::string className;
  std::vector<CloudCondition> conditions;
  struct Sort {
    std::string key;
    bool descending = false;
  };
  std::optional<Sort> sort;
  std::int32_t limit = 0;  // 0: no limit

  explicit CloudQuery(std::string name) : className(std::move(name)) {}
  CloudQuery& WhereEqualTo(std::string key, CloudValue value) {
    conditions.push_back({std::move(key), CloudCondition::Op::EqualTo, std::move(value)});
    return *this;
  }
  CloudQuery& WhereGreaterThan(std::string key, CloudValue value) {
    conditions.push_back({std::move(key), CloudCondition::Op::GreaterThan, std::move(value)});
    return *this;
  }
  CloudQuery& OrderBy(std::string key, bool descendingOrder) {
    sort = Sort{std::move(key), descendingOrder};
    return *this;
  }
  CloudQuery& Limit(std::int32_t count) {
    limit = count;
    return *this;
  }
};

// Why a store operation failed. Callers tell an unknown id (the record is
// gone, so a new one may be made) from a refusal of the values and from a
// store that cannot be reached, after which nothing kept should be dropped.
struct CloudError {
  enum class Kind { UnknownObject, Refused, Unavailable };
  Kind kind = Kind::Unavailable;
  std::string message;
};

}  // namespace platform
