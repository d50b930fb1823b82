#include "platform/cloud/CloudStore.h"

namespace platform {

CloudStore::~CloudStore() = default;

}  // namespace platform
