#include "store/PostgresPool.h"

#include <charconv>

#include "store/ScoreStore.h"

namespace rankserver {

bool PgResult::Ok() const {
  const auto status = PQresultStatus(result_);
  return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

std::string PgResult::State() const {
  const char* state = PQresultErrorField(result_, PG_DIAG_SQLSTATE);
  return state ? state : "";
}

std::string PgResult::Message() const {
  const char* message = PQresultErrorField(result_, PG_DIAG_MESSAGE_PRIMARY);
  return message ? message : "no result";
}

std::int64_t PgResult::Affected() const {
  const std::string text = PQcmdTuples(result_);
  return text.empty() ? 0 : std::stoll(text);
}

double PgResult::Double(int row, int column) const {
  const auto text = Text(row, column);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

PgConnection::PgConnection(const std::string& conninfo) : conninfo_(conninfo) {
  connection_ = PQconnectdb(conninfo.c_str());
  if (PQstatus(connection_) != CONNECTION_OK) {
    const std::string message = Scrub(PQerrorMessage(connection_), conninfo);
    PQfinish(connection_);
    throw StoreError("postgresql: connect: " + message);
  }
  PQsetNoticeProcessor(
      connection_, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() { PQfinish(connection_); }

void PgConnection::Prepare(const char* name, const std::string& sql) {
  Check(PgResult(PQprepare(connection_, name, sql.c_str(), 0, nullptr)), name);
}

void PgConnection::Exec(const char* sql) { Check(PgResult(PQexec(connection_, sql)), "exec"); }

std::unique_ptr<PgResult> PgConnection::Run(const char* name,
                                            const std::vector<std::string>& params) {
  std::vector<const char*> values;
  for (const auto& param : params) values.push_back(param.c_str());
  auto result = std::make_unique<PgResult>(PQexecPrepared(
      connection_, name, static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0));
  Check(*result, name);
  return result;
}

void PgConnection::Check(const PgResult& result, const char* what) {
  if (result.Ok()) return;
  const auto state = result.State();
  if (state == "40001" || state == "40P01") throw PgRetryableConflict{};
  if (state == "57014") throw PgTimedOut{};
  const std::string message = Broken() ? Scrub(PQerrorMessage(connection_), conninfo_)
                                       : result.Message() + " (" + state + ")";
  throw StoreError("postgresql: " + std::string(what) + ": " + message);
}

std::string PgConnection::Scrub(std::string message, const std::string& conninfo) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  PQfreemem(error);
  if (!options) return "connection settings could not be read";
  for (auto* option = options; option->keyword; ++option) {
    if (std::string(option->keyword) != "password" || !option->val || !*option->val) continue;
    const std::string password = option->val;
    for (auto at = message.find(password); at != std::string::npos;
         at = message.find(password, at)) {
      message.replace(at, password.size(), "***");
    }
  }
  PQconninfoFree(options);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
  return message;
}

PgPool::PgPool(std::string conninfo, int size, Prepare prepare)
    : conninfo_(std::move(conninfo)), prepare_(std::move(prepare)), connections_(size) {}

std::unique_ptr<PgConnection> PgPool::Take() {
  return connections_.Take([&] {
    auto connection = std::make_unique<PgConnection>(conninfo_);
    if (prepare_) prepare_(*connection);
    return connection;
  });
}

void PgPool::Give(std::unique_ptr<PgConnection> connection) {
  const bool broken = connection->Broken();
  connections_.Give(std::move(connection), broken);
}

void PgPool::Lease::ThrowTooManyConflicts() {
  throw StoreError("postgresql: too many conflicting saves");
}

void PgPool::Lease::Rollback() {
  if (!connection_->Broken()) connection_->Exec("ROLLBACK");
}

}  // namespace rankserver
