#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/SummarisedLog.h"
#include "http/ConnectionTable.h"
#include "http/HttpMessage.h"
#include "http/WorkerPool.h"

struct MHD_Daemon;
struct MHD_Connection;

namespace rankserver {

struct HttpFrontRequest;

// The HTTP/1.1 front of the server, on libmicrohttpd: a few event-driven
// threads serve every connection, so a client that sends slowly or not at
// all holds a little memory and no thread; whole requests that may wait
// are answered by a pool of workers. It hands on only whole requests
// within the limits below and refuses the rest itself:
// - a head over `maxHeaderBytes`: 431; a malformed one: 400, then closed;
// - a body over `maxBodyBytes`, counted as it arrives whatever its transfer
//   coding: 413 as soon as the limit is passed, then closed;
// - a compressed body (any Content-Encoding but identity): 415;
// - a request not whole within `requestTimeout` of its first chance: 408,
//   then closed; a kept-alive connection idle for `idleTimeout` is closed;
// - past `maxConnections`, or `maxConnectionsPerAddress` for one address: a
//   503 at once, then closed, logged at most once a second.
// Pipelined requests are answered in order. Stop ends within a moment
// whatever the clients do: requests being answered finish, the rest close.
class HttpFront final {
 public:
  struct Limits {
    std::size_t maxBodyBytes = 4096;
    // Paths whose bodies may be larger (a whole save), with their own limit.
    std::vector<std::pair<std::string, std::size_t>> largerBodies;
    std::size_t maxHeaderBytes = 8192;
    int threads = 4;    // event threads, which never wait long
    int workers = 128;  // threads that answer requests, waiting on the store
    std::size_t maxConnections = 4096;
    std::size_t maxConnectionsPerAddress = 64;
    std::chrono::seconds idleTimeout{5};
    std::chrono::seconds requestTimeout{10};
    // Peers (nginx) whose X-Real-IP names the client (ClientAddress.h).
    std::vector<std::string> trustedProxies;
  };
  using Handler = std::function<HttpAnswer(const HttpRequest&)>;
  // Whether a request may wait long (a save waits for its commit): those go
  // to the workers. The rest are answered on the event thread at once,
  // which saves two hand-overs between threads.
  using MayWait = std::function<bool(const HttpRequest&)>;

  HttpFront(Limits limits, Handler handler, MayWait mayWait = {});
  ~HttpFront();
  HttpFront(const HttpFront&) = delete;
  HttpFront& operator=(const HttpFront&) = delete;

  // Binds host:port (port 0: any free one) and starts serving; returns the
  // port. Throws std::runtime_error when the address cannot be taken.
  int Listen(const std::string& host, int port);
  void Stop();

 private:
  friend struct HttpFrontCallbacks;  // libmicrohttpd's way in

  void Accept();
  void Sweep();
  void TurnAway(int socket, const char* why);
  // Hands a whole request on and queues its answer; false when it cannot.
  bool Answer(MHD_Connection* connection, HttpFrontRequest& request, const char* method,
              const char* url);
  std::size_t BodyLimit(const std::string& rawPath) const;
  static std::string TooLargeMessage(std::size_t limit);

  Limits limits_;
  Handler handler_;
  MayWait mayWait_;
  ConnectionTable connections_;
  MHD_Daemon* daemon_ = nullptr;
  std::mutex workersMutex_;  // workers_ goes while event threads may still post
  std::unique_ptr<WorkerPool> workers_;
  int listenSocket_ = -1;
  int spareDescriptor_ = -1;  // given up to answer a client when descriptors run out
  std::atomic<bool> stopping_{false};
  std::mutex sweepMutex_;
  std::condition_variable sweepWake_;
  std::thread acceptor_;
  std::thread sweeper_;
  SummarisedLog turnedAwayLog_{std::chrono::seconds(1)};
  SummarisedLog acceptLog_{std::chrono::seconds(60)};
};

}  // namespace rankserver
