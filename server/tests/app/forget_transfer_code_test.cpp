// The operator's deletion of one kept save (scripts/forget-transfer-code.sh):
// the code read from standard input, typed as a player writes it, finds
// the row the server keeps for it and no other.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "TestStores.h"
#include "api/TransferSecrets.h"
#include "store/OpenStore.h"

namespace rankserver {
namespace {

// Runs the script over the store with `input` on its standard input; its
// output, or "exit N" when it failed.
std::string Forget(const std::string& db, const std::string& input) {
  const std::string command = std::string("printf '%s\\n' '") + input +
                              "' | " SOLMEA_SOURCE_DIR "/scripts/forget-transfer-code.sh '" + db +
                              "' 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  std::string output;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
  const int status = pclose(pipe);
  return status == 0 ? output : "exit " + std::to_string(WEXITSTATUS(status)) + ": " + output;
}

class ForgetTransferCode : public testing::StoreKindTest {};

TEST_P(ForgetTransferCode, DeletesTheOneSaveOfTheCodeGiven) {
  auto transfers = OpenTransferStore(Database().Db());
  const std::string code = TransferSecrets::NewCode();
  const std::string other = TransferSecrets::NewCode();
  for (const auto& c : {code, other})
    ASSERT_TRUE(transfers->Put(
        {TransferSecrets::HashCode(*TransferSecrets::NormaliseCode(c)), "hash", "{}", 2000000000}));
  std::string typed = code;
  for (auto& ch : typed) ch = ch == '-' ? ' ' : static_cast<char>(std::tolower(ch));

  EXPECT_EQ(Forget(Database().Db(), typed), "deleted 1 kept save(s)\n");
  EXPECT_EQ(Forget(Database().Db(), code), "deleted 0 kept save(s)\n");
  EXPECT_EQ(Forget(Database().Db(), "2345 6789 ABCD; DROP TABLE transfer_saves").substr(0, 7),
            "exit 2:");
  const auto hashOf = [](const std::string& c) {
    return TransferSecrets::HashCode(*TransferSecrets::NormaliseCode(c));
  };
  EXPECT_FALSE(transfers->BeginTry(hashOf(code), 0, 5));
  EXPECT_TRUE(transfers->BeginTry(hashOf(other), 0, 5)) << "another player's save stays";
}

INSTANTIATE_TEST_SUITE_P(Stores, ForgetTransferCode, ::testing::Values("sqlite", "postgresql"),
                         testing::KindName);

}  // namespace
}  // namespace rankserver
