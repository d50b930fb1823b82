#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace rankserver {

// The open connections of the HTTP front: how many each client address
// holds and in total, and how long each has been waiting for its request.
// A connection is admitted only under both caps, so no one address can take
// all of them. A connection that is waiting for (the rest of) a request
// past its deadline is due to be cut, whether it sends nothing or a byte at
// a time: only the time since its request began counts, not its activity.
class ConnectionTable final {
 public:
  using Clock = std::chrono::steady_clock;

  struct Connection {
    int socket = -1;
    std::string address;
    bool busy = false;  // a request is being answered: no deadline
    bool cut = false;
    Clock::time_point waitingSince;
  };

  ConnectionTable(std::size_t maxTotal, std::size_t maxPerAddress);

  // A new connection of this address, or none when a cap is reached.
  std::shared_ptr<Connection> Admit(int socket, const std::string& address, Clock::time_point now);
  // The connection that owns this socket now (it is looked up once, when
  // the connection starts).
  std::shared_ptr<Connection> Find(int socket) const;
  void Release(const std::shared_ptr<Connection>& connection);

  // A request has begun to be answered, or the last answer was sent and the
  // next request may come.
  void SetBusy(Connection& connection, bool busy, Clock::time_point now);

  // Marks every connection waiting since before `now - deadline` as cut and
  // calls `cut` for each, under the table's lock (so its socket stays open).
  void CutOverdue(Clock::time_point now, Clock::duration deadline,
                  const std::function<void(const Connection&)>& cut);

  std::size_t Open() const;

 private:
  mutable std::mutex mutex_;
  std::size_t maxTotal_;
  std::size_t maxPerAddress_;
  std::unordered_map<int, std::shared_ptr<Connection>> bySocket_;
  std::unordered_map<std::string, std::size_t> perAddress_;
};

}  // namespace rankserver
