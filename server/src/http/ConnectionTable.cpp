#include "http/ConnectionTable.h"

namespace rankserver {

ConnectionTable::ConnectionTable(std::size_t maxTotal, std::size_t maxPerAddress)
    : maxTotal_(maxTotal), maxPerAddress_(maxPerAddress) {}

std::shared_ptr<ConnectionTable::Connection> ConnectionTable::Admit(int socket,
                                                                    const std::string& address,
                                                                    Clock::time_point now,
                                                                    const Cut& evict) {
  std::lock_guard lock(mutex_);
  auto& held = perAddress_[address];
  if (held < maxPerAddress_ && bySocket_.size() >= maxTotal_) EvictLongestWaiting(evict);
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
  if (!connection->evicted) Uncount(*connection);
}

void ConnectionTable::Uncount(const Connection& connection) {
  const auto found = bySocket_.find(connection.socket);
  // The socket's number may already belong to a newer connection.
  if (found != bySocket_.end() && found->second.get() == &connection) bySocket_.erase(found);
  const auto held = perAddress_.find(connection.address);
  if (held != perAddress_.end() && --held->second == 0) perAddress_.erase(held);
}

void ConnectionTable::EvictLongestWaiting(const Cut& evict) {
  // A scan, but only at the cap, and then each admission cuts one.
  Connection* longest = nullptr;
  for (auto& [socket, connection] : bySocket_) {
    if (connection->busy || connection->cut) continue;
    if (!longest || connection->waitingSince < longest->waitingSince) longest = connection.get();
  }
  if (!longest) return;
  longest->cut = longest->evicted = true;
  evict(*longest);
  Uncount(*longest);
}

void ConnectionTable::SetBusy(Connection& connection, bool busy, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  connection.busy = busy;
  if (!busy) {
    connection.waitingSince = now;
    connection.requestBegun.store(false, std::memory_order_relaxed);
  }
}

void ConnectionTable::CutOverdue(Clock::time_point now, Clock::duration requestDeadline,
                                 Clock::duration idleDeadline, const Cut& overdue,
                                 const Cut& idle) {
  std::lock_guard lock(mutex_);
  for (auto& [socket, connection] : bySocket_) {
    if (connection->busy || connection->cut) continue;
    const auto waited = now - connection->waitingSince;
    const bool begun = connection->requestBegun.load(std::memory_order_relaxed);
    if (waited >= requestDeadline) {
      connection->cut = true;
      overdue(*connection);
    } else if (!begun && waited >= idleDeadline) {
      connection->cut = true;
      idle(*connection);
    }
  }
}

std::size_t ConnectionTable::Open() const {
  std::lock_guard lock(mutex_);
  return bySocket_.size();
}

}  // namespace rankserver
