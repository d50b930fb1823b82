#pragma once

#include <atomic>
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
    bool evicted = false;  // cut to make room, no longer counted
    // The request line of the next request has come (set by the event
    // thread without the table's lock).
    std::atomic<bool> requestBegun{false};
    Clock::time_point waitingSince;
  };
  using Cut = std::function<void(const Connection&)>;

  ConnectionTable(std::size_t maxTotal, std::size_t maxPerAddress);

  // A new connection of this address, or none when its address holds its
  // share. At the total cap the connection that has waited longest for its
  // request makes room: it is cut (`evict`, under the table's lock) and no
  // longer counted, so clients that send slowly from many addresses cannot
  // keep out one that sends its request at once. None when every
  // connection is being answered.
  std::shared_ptr<Connection> Admit(int socket, const std::string& address, Clock::time_point now,
                                    const Cut& evict);
  // The connection that owns this socket now (it is looked up once, when
  // the connection starts).
  std::shared_ptr<Connection> Find(int socket) const;
  void Release(const std::shared_ptr<Connection>& connection);

  // A request has begun to be answered, or the last answer was sent and the
  // next request may come.
  void SetBusy(Connection& connection, bool busy, Clock::time_point now);

  // Cuts every connection whose request has waited since before
  // `now - requestDeadline` (`overdue`), and every one idle since before
  // `now - idleDeadline` with no request begun (`idle`), under the table's
  // lock (so its socket stays open).
  void CutOverdue(Clock::time_point now, Clock::duration requestDeadline,
                  Clock::duration idleDeadline, const Cut& overdue, const Cut& idle);

  std::size_t Open() const;

 private:
  // Under the lock.
  void Uncount(const Connection& connection);
  void EvictLongestWaiting(const Cut& evict);

  mutable std::mutex mutex_;
  std::size_t maxTotal_;
  std::size_t maxPerAddress_;
  std::unordered_map<int, std::shared_ptr<Connection>> bySocket_;
  std::unordered_map<std::string, std::size_t> perAddress_;
};

}  // namespace rankserver
