#include "ranking/RecordIdKey.h"

namespace ranking {

std::string RecordIdKey(const std::string& className, const std::string& storeOrigin,
                        const std::string& homeOrigin) {
  std::string key = "board_" + className + "_objectId";
  if (storeOrigin != homeOrigin) key += "@" + (storeOrigin.empty() ? "device" : storeOrigin);
  return key;
}

}  // namespace ranking
