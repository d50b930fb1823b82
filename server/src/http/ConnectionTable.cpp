#include "http/ConnectionTable.h"

namespace rankserver {

ConnectionTable::ConnectionTable(std::size_t maxTotal, std::size_t maxPerAddress)
    : maxTotal_(maxTotal), maxPerAddress_(maxPerAddress) {}

std::shared_ptr<ConnectionTable::Connection> ConnectionTable::Admit(int socket,
                                                                    const std::string& address,
                                                                    Clock::time_point now) {
  std::lock_guard lock(mutex_);
  auto& held = perAddress_[address];
  if (bySocket_.size() >= maxTotal_ || held >= maxPerAddress_) {
    if (held == 0) perAddress_.erase(address);
    return nullptr;
  }
  ++held;
  auto connection = std::make_shared<Connection>();
  connection->socket = socket;
  connection->address = address;
  connection->waitingSince = now;
  bySocket_[socket] = connection;
  return connection;
}

std::shared_ptr<ConnectionTable::Connection> ConnectionTable::Find(int socket) const {
  std::lock_guard lock(mutex_);
  const auto found = bySocket_.find(socket);
  return found == bySocket_.end() ? nullptr : found->second;
}

void ConnectionTable::Release(const std::shared_ptr<Connection>& connection) {
  std::lock_guard lock(mutex_);
  const auto found = bySocket_.find(connection->socket);
  // The socket's number may already belong to a newer connection.
  if (found != bySocket_.end() && found->second == connection) bySocket_.erase(found);
  const auto held = perAddress_.find(connection->address);
  if (held != perAddress_.end() && --held->second == 0) perAddress_.erase(held);
}

void ConnectionTable::SetBusy(Connection& connection, bool busy, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  connection.busy = busy;
  if (!busy) connection.waitingSince = now;
}

void ConnectionTable::CutOverdue(Clock::time_point now, Clock::duration deadline,
                                 const std::function<void(const Connection&)>& cut) {
  std::lock_guard lock(mutex_);
  for (auto& [socket, connection] : bySocket_) {
    if (connection->busy || connection->cut || now - connection->waitingSince < deadline) continue;
    connection->cut = true;
    cut(*connection);
  }
}

std::size_t ConnectionTable::Open() const {
  std::lock_guard lock(mutex_);
  return bySocket_.size();
}

}  // namespace rankserver
