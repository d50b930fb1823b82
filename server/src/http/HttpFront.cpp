#include "http/HttpFront.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string_view>

#include "core/Log.h"
#include "http/ClientAddress.h"
#include "http/RawAnswer.h"
#include "http/StrictReceive.h"

namespace rankserver {
namespace {

using Clock = ConnectionTable::Clock;
// Beside the head, in libmicrohttpd's memory of a connection.
constexpr std::size_t kReadBufferBytes = 4096;

std::string AddressText(const sockaddr* address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address->sa_family == AF_INET) {
    inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
  } else if (address->sa_family == AF_INET6) {
    inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
              sizeof text);
  }
  return text;
}

std::chrono::seconds BackstopTimeout(const HttpFront::Limits& limits) {
  return std::max(limits.idleTimeout, limits.requestTimeout) + std::chrono::seconds(2);
}

const std::string& TooManyConnections() {
  static const std::string answer =
      RawAnswer(503, "Service Unavailable", "the server has too many connections; try again later");
  return answer;
}

const std::string& TooSlow() {
  static const std::string answer =
      RawAnswer(408, "Request Timeout", "the request did not arrive in time");
  return answer;
}

// A file body goes out from its descriptor (with sendfile, a piece at a
// time as the socket takes it), which libmicrohttpd closes when done.
MHD_Response* CreateResponse(const HttpAnswer& answer) {
  if (!answer.file)
    return MHD_create_response_from_buffer(
        answer.body.size(), const_cast<char*>(answer.body.data()), MHD_RESPMEM_MUST_COPY);
  const int descriptor = answer.file->Release();
  MHD_Response* response = MHD_create_response_from_fd64(answer.file->Size(), descriptor);
  if (!response) close(descriptor);
  return response;
}

MHD_Result Queue(MHD_Connection* connection, const HttpAnswer& answer, bool close) {
  MHD_Response* response = CreateResponse(answer);
  if (!response) return MHD_NO;
  if (!answer.contentType.empty())
    MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, answer.contentType.c_str());
  for (const auto& [name, value] : answer.headers)
    MHD_add_response_header(response, name.c_str(), value.c_str());
  if (close) MHD_add_response_header(response, MHD_HTTP_HEADER_CONNECTION, "close");
  const MHD_Result queued =
      MHD_queue_response(connection, static_cast<unsigned int>(answer.status), response);
  MHD_destroy_response(response);
  return queued;
}

int SocketOf(MHD_Connection* connection) {
  const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
  return info ? info->connect_fd : -1;
}

// What the front keeps with each of libmicrohttpd's connections. The socket's
// number may be another connection's by the time this one's end is told.
struct ConnectionContext {
  std::shared_ptr<ConnectionTable::Connection> tracked;  // none if not admitted
  StrictReceive::Guard* guard = nullptr;
};

ConnectionContext* ContextOf(MHD_Connection* connection) {
  const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
  return info ? static_cast<ConnectionContext*>(info->socket_context) : nullptr;
}

// The connection ends with the front's own answer: what follows is not read.
void StopChecking(MHD_Connection* connection) {
  if (auto* context = ContextOf(connection)) StrictReceive::StopChecking(context->guard);
}

MHD_Result Refuse(MHD_Connection* connection, int status, const std::string& message) {
  StopChecking(connection);
  HttpAnswer answer;
  answer.status = status;
  answer.body = JsonError(message);
  answer.headers = {{"Cache-Control", "no-store"}, {"X-Content-Type-Options", "nosniff"}};
  // The rest of the request is not read: the connection cannot go on.
  return Queue(connection, answer, true);
}

MHD_Result AddQueryPair(void* into, MHD_ValueKind, const char* key, const char* value) {
  static_cast<HttpRequest*>(into)->query.emplace_back(key ? key : "", value ? value : "");
  return MHD_YES;
}

}  // namespace

// What is known of one request while its body arrives.
struct HttpFrontRequest {
  std::string rawPath;  // before libmicrohttpd decodes it
  std::string body;
  bool headSeen = false;
  bool refused = false;
};

struct HttpFrontCallbacks {
  // The first word of every request, its path still as sent: a file's path
  // is decoded once, by the site, and a decoded NUL cannot hide its end.
  // libmicrohttpd keeps what this returns for OnRequest until OnCompleted
  // takes it back.
  static void* OnUri(void*, const char* uri, MHD_Connection* connection) {
    // A connection with a request begun is no longer idle: its request's
    // time runs, with a 408 at its end.
    if (auto* tracked = Tracked(connection))
      tracked->requestBegun.store(true, std::memory_order_relaxed);
    auto request = std::make_unique<HttpFrontRequest>();
    const std::string_view text(uri ? uri : "");
    request->rawPath = text.substr(0, text.find('?'));
    return request.release();
  }

  static MHD_Result OnRequest(void* self, MHD_Connection* connection, const char* url,
                              const char* method, const char*, const char* uploadData,
                              std::size_t* uploadSize, void** context) {
    auto& front = *static_cast<HttpFront*>(self);
    auto* request = static_cast<HttpFrontRequest*>(*context);
    if (!request) return MHD_NO;  // OnUri comes first, always
    if (!request->headSeen) {
      // The head is in: refuse what can be refused before any body is read.
      request->headSeen = true;
      const char* coding = MHD_lookup_connection_value(connection, MHD_HEADER_KIND,
                                                       MHD_HTTP_HEADER_CONTENT_ENCODING);
      if (coding && std::string_view(coding) != "identity") {
        request->refused = true;
        return Refuse(connection, 415, "compressed request bodies are not accepted");
      }
      const char* length =
          MHD_lookup_connection_value(connection, MHD_HEADER_KIND, MHD_HTTP_HEADER_CONTENT_LENGTH);
      const std::size_t limit = front.BodyLimit(request->rawPath);
      if (length && std::strtoull(length, nullptr, 10) > limit) {
        request->refused = true;
        return Refuse(connection, 413, HttpFront::TooLargeMessage(limit));
      }
      return MHD_YES;
    }
    if (*uploadSize > 0) {
      const std::size_t size = *uploadSize;
      *uploadSize = 0;
      if (request->refused) return MHD_YES;
      const std::size_t limit = front.BodyLimit(request->rawPath);
      if (request->body.size() + size > limit) {
        request->refused = true;
        request->body.clear();
        // libmicrohttpd queues answers only before a body or after all of
        // it. Mid-body it writes nothing, so the answer goes straight to the
        // socket, and the connection ends without reading on.
        const int socket = SocketOf(connection);
        if (socket >= 0) {
          StopChecking(connection);
          SendRaw(socket, RawAnswer(413, "Content Too Large", HttpFront::TooLargeMessage(limit)));
          shutdown(socket, SHUT_WR);
        }
        return MHD_NO;
      }
      request->body.append(uploadData, size);
      return MHD_YES;
    }
    if (request->refused) return MHD_YES;
    return front.Answer(connection, *request, method, url) ? MHD_YES : MHD_NO;
  }

  static void OnCompleted(void* self, MHD_Connection* connection, void** context,
                          MHD_RequestTerminationCode) {
    std::unique_ptr<HttpFrontRequest>(static_cast<HttpFrontRequest*>(*context)).reset();
    *context = nullptr;
    if (auto* context = ContextOf(connection)) StrictReceive::Answered(context->guard);
    if (auto* tracked = Tracked(connection))
      static_cast<HttpFront*>(self)->connections_.SetBusy(*tracked, false, Clock::now());
  }

  static void OnConnection(void* self, MHD_Connection* connection, void** socketContext,
                           MHD_ConnectionNotificationCode event) {
    auto& front = *static_cast<HttpFront*>(self);
    if (event == MHD_CONNECTION_NOTIFY_STARTED) {
      const int socket = SocketOf(connection);
      auto context = std::make_unique<ConnectionContext>();
      context->tracked = front.connections_.Find(socket);
      // Every byte libmicrohttpd reads of it is checked first.
      context->guard =
          StrictReceive::Watch(socket, front.limits_.maxHeaderBytes + kReadBufferBytes);
      *socketContext = context.release();
      return;
    }
    std::unique_ptr<ConnectionContext> context(static_cast<ConnectionContext*>(*socketContext));
    *socketContext = nullptr;
    if (!context) return;
    StrictReceive::Forget(context->guard);
    if (context->tracked) front.connections_.Release(context->tracked);
  }

  static ConnectionTable::Connection* Tracked(MHD_Connection* connection) {
    const auto* context = ContextOf(connection);
    return context ? context->tracked.get() : nullptr;
  }
};

HttpFront::HttpFront(Limits limits, Handler handler, MayWait mayWait)
    : limits_(limits),
      handler_(std::move(handler)),
      mayWait_(std::move(mayWait)),
      connections_(limits.maxConnections, limits.maxConnectionsPerAddress) {}

HttpFront::~HttpFront() { Stop(); }

std::size_t HttpFront::BodyLimit(const std::string& rawPath) const {
  for (const auto& [path, limit] : limits_.largerBodies)
    if (path == rawPath) return limit;
  return limits_.maxBodyBytes;
}

std::string HttpFront::TooLargeMessage(std::size_t limit) {
  return "request body is too large (at most " + std::to_string(limit) + " bytes)";
}

int HttpFront::Listen(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const std::string service = std::to_string(port);
  if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || !found)
    throw std::runtime_error("cannot resolve " + host);
  listenSocket_ = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int on = 1;
  setsockopt(listenSocket_, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  const bool bound = listenSocket_ >= 0 &&
                     bind(listenSocket_, found->ai_addr, found->ai_addrlen) == 0 &&
                     listen(listenSocket_, 1024) == 0;
  freeaddrinfo(found);
  if (!bound) throw std::runtime_error(std::string("cannot listen: ") + std::strerror(errno));
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  getsockname(listenSocket_, reinterpret_cast<sockaddr*>(&local), &length);
  const int chosenPort =
      ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6*>(&local)->sin6_port
                                        : reinterpret_cast<sockaddr_in*>(&local)->sin_port);

  spareDescriptor_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // The front accepts by itself, so it can answer a connection it will not
  // serve; libmicrohttpd's threads then only serve.
  // clang-format off
  daemon_ = MHD_start_daemon(
      MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_NO_LISTEN_SOCKET |
          MHD_ALLOW_SUSPEND_RESUME,
      0, nullptr, nullptr, &HttpFrontCallbacks::OnRequest, this,
      MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned int>(limits_.threads),
      // The table above keeps the caps. libmicrohttpd splits its own limit
      // evenly among its threads and gives each connection to one by its
      // socket's number, so a share must hold all of them.
      MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned int>(
          (limits_.maxConnections + 64) * static_cast<std::size_t>(limits_.threads)),
      // The sweeper keeps the time-outs, with a 408 for a request cut;
      // libmicrohttpd's own (which closes without a word) only backs it up.
      MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned int>(BackstopTimeout(limits_).count()),
      // The head and the read buffer share this memory: past it, 431.
      MHD_OPTION_CONNECTION_MEMORY_LIMIT, limits_.maxHeaderBytes + kReadBufferBytes,
      MHD_OPTION_URI_LOG_CALLBACK, &HttpFrontCallbacks::OnUri, this,
      MHD_OPTION_NOTIFY_COMPLETED,
      MHD_RequestCompletedCallback{&HttpFrontCallbacks::OnCompleted}, this,
      MHD_OPTION_NOTIFY_CONNECTION,
      MHD_NotifyConnectionCallback{&HttpFrontCallbacks::OnConnection}, this,
      MHD_OPTION_END);
  // clang-format on
  if (!daemon_) throw std::runtime_error("cannot start the HTTP front");
  workers_ = std::make_unique<WorkerPool>(limits_.workers);
  acceptor_ = std::thread([this] { Accept(); });
  sweeper_ = std::thread([this] { Sweep(); });
  return chosenPort;
}

void HttpFront::Stop() {
  if (stopping_.exchange(true)) return;
  // A listening socket shut down wakes the accept waiting on it.
  if (listenSocket_ >= 0) shutdown(listenSocket_, SHUT_RDWR);
  if (acceptor_.joinable()) acceptor_.join();
  { std::lock_guard lock(sweepMutex_); }
  sweepWake_.notify_all();
  if (sweeper_.joinable()) sweeper_.join();
  // The requests being answered finish and resume their connections (new
  // ones are refused meanwhile), then every connection is closed.
  std::unique_ptr<WorkerPool> workers;
  {
    std::lock_guard lock(workersMutex_);
    workers = std::move(workers_);
  }
  workers.reset();
  if (daemon_) MHD_stop_daemon(daemon_);
  daemon_ = nullptr;
  if (listenSocket_ >= 0) close(listenSocket_);
  if (spareDescriptor_ >= 0) close(spareDescriptor_);
  listenSocket_ = spareDescriptor_ = -1;
}

void HttpFront::Accept() {
  while (!stopping_) {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    const int socket =
        accept4(listenSocket_, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (socket < 0) {
      if (stopping_) break;
      if ((errno == EMFILE || errno == ENFILE) && spareDescriptor_ >= 0) {
        // Out of descriptors: give up the spare one for a moment to take
        // the waiting client and tell it so, rather than leave it hanging.
        close(spareDescriptor_);
        const int waiting = accept4(listenSocket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (waiting >= 0) TurnAway(waiting, "out of file descriptors; a client was turned away");
        spareDescriptor_ = open("/dev/null", O_RDONLY | O_CLOEXEC);
      } else if (errno != EINTR && errno != ECONNABORTED) {
        acceptLog_.Log("error", std::string("cannot accept: ") + std::strerror(errno));
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
      continue;
    }
    const int on = 1;
    setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    const std::string address = AddressText(reinterpret_cast<sockaddr*>(&peer));
    auto admitted = connections_.Admit(socket, address, Clock::now(), [this](const auto& longest) {
      SendRaw(longest.socket, TooManyConnections());
      shutdown(longest.socket, SHUT_RDWR);
      turnedAwayLog_.Log("warning", "at the connection cap; the one waiting longest was closed");
    });
    if (!admitted) {
      TurnAway(socket, "too many connections; a client was turned away");
      continue;
    }
    // On failure libmicrohttpd has closed the socket and never tells of it.
    if (MHD_add_connection(daemon_, socket, reinterpret_cast<sockaddr*>(&peer), length) != MHD_YES)
      connections_.Release(admitted);
  }
}

void HttpFront::TurnAway(int socket, const char* why) {
  SendRaw(socket, TooManyConnections());
  // Whatever the client sent already is dropped quietly: closing with it
  // unread would reset the connection, and the answer with it.
  char discard[4096];
  [[maybe_unused]] const auto read = recv(socket, discard, sizeof discard, MSG_DONTWAIT);
  shutdown(socket, SHUT_WR);
  close(socket);
  turnedAwayLog_.Log("warning", why);
}

void HttpFront::Sweep() {
  std::unique_lock lock(sweepMutex_);
  while (!stopping_) {
    sweepWake_.wait_for(lock, std::chrono::milliseconds(200));
    // A cut socket is still libmicrohttpd's: shut down, not closed, it ends
    // the connection at its next look, and the table's lock keeps the
    // number from being reused meanwhile.
    connections_.CutOverdue(
        Clock::now(), limits_.requestTimeout, limits_.idleTimeout,
        [](const ConnectionTable::Connection& overdue) {
          SendRaw(overdue.socket, TooSlow());
          shutdown(overdue.socket, SHUT_RDWR);
        },
        [](const ConnectionTable::Connection& idle) { shutdown(idle.socket, SHUT_RDWR); });
  }
}

bool HttpFront::Answer(MHD_Connection* connection, HttpFrontRequest& whole, const char* method,
                       const char* url) {
  if (auto* tracked = HttpFrontCallbacks::Tracked(connection))
    connections_.SetBusy(*tracked, true, Clock::now());
  HttpRequest request;
  request.method = method;
  request.path = url;
  request.rawPath = std::move(whole.rawPath);
  request.body = std::move(whole.body);
  MHD_get_connection_values(connection, MHD_GET_ARGUMENT_KIND, &AddQueryPair, &request);
  const auto header = [connection](const char* name) {
    const char* value = MHD_lookup_connection_value(connection, MHD_HEADER_KIND, name);
    return std::string(value ? value : "");
  };
  request.origin = header("Origin");
  request.preflightMethod = header("Access-Control-Request-Method");
  request.acceptEncoding = header(MHD_HTTP_HEADER_ACCEPT_ENCODING);
  request.ifNoneMatch = header(MHD_HTTP_HEADER_IF_NONE_MATCH);
  request.authorization = header(MHD_HTTP_HEADER_AUTHORIZATION);
  const auto* info = MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
  if (info && info->client_addr) request.clientAddress = AddressText(info->client_addr);
  request.clientAddress =
      ClientAddressOf(request.clientAddress, header("X-Real-IP"), limits_.trustedProxies);
  const auto serve = [this, connection](const HttpRequest& request) {
    HttpAnswer answer;
    try {
      answer = handler_(request);
    } catch (const std::exception&) {
      LogLine("error", "unexpected failure while serving a request");
      answer.status = 500;
      answer.body = JsonError("internal error");
    }
    return Queue(connection, answer, false) == MHD_YES;
  };
  if (mayWait_ && !mayWait_(request)) return serve(request);
  // The connection rests while a worker answers; its event thread serves
  // the others meanwhile. A suspended connection may be given its answer
  // from any thread, and resumed, sends it.
  std::lock_guard lock(workersMutex_);
  if (!workers_) {
    HttpAnswer stopping;
    stopping.status = 503;
    stopping.body = JsonError("the server is stopping; try again later");
    return Queue(connection, stopping, true) == MHD_YES;
  }
  MHD_suspend_connection(connection);
  workers_->Post([serve, connection, request = std::move(request)] {
    serve(request);
    MHD_resume_connection(connection);
  });
  return true;
}

}  // namespace rankserver
