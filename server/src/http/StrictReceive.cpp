#include "http/StrictReceive.h"

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "http/RawAnswer.h"
#include "http/RequestFraming.h"

namespace rankserver {
namespace {

using Receive = ssize_t (*)(int, void*, std::size_t, int);

Receive LibraryReceive() {
  static const auto receive = reinterpret_cast<Receive>(dlsym(RTLD_NEXT, "recv"));
  return receive;
}

}  // namespace

// One watched connection. libmicrohttpd reads and completes a connection's
// requests on its one event thread, so only the slot itself is shared.
struct StrictReceive::Guard {
  explicit Guard(int socket, std::size_t maxHeadBytes) : socket(socket), framing(maxHeadBytes) {}
  int socket;
  bool checking = true;
  RequestFraming framing;
  std::uint64_t answered = 0;
  const char* refusal = nullptr;
  bool refusalSent = false;

  // The refusal goes out once every request before it has its answer.
  bool SendRefusalWhenDue() {
    if (refusalSent || !refusal || answered < framing.WholeRequests()) return refusalSent;
    refusalSent = true;
    SendRaw(socket, RawAnswer(400, "Bad Request", std::string("malformed request: ") + refusal));
    shutdown(socket, SHUT_WR);
    // What else the client sent is dropped: closed unread, it would reset
    // the connection, and the answer with it.
    char discard[4096];
    for (int i = 0; i < 16 && LibraryReceive()(socket, discard, sizeof discard, MSG_DONTWAIT) > 0;
         ++i) {
    }
    return true;
  }
};

namespace {

using Watched = StrictReceive::Guard;

// A slot per possible descriptor, made once: a look-up is one load.
class Slots final {
 public:
  static Slots& Get() {
    static Slots slots;
    return slots;
  }
  std::atomic<Watched*>* At(int socket) {
    return socket >= 0 && static_cast<std::size_t>(socket) < count_ ? &slots_[socket] : nullptr;
  }

 private:
  Slots() {
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    constexpr rlim_t kMostDescriptors = 1 << 20;
    count_ = static_cast<std::size_t>(std::clamp<rlim_t>(limit.rlim_max, 1024, kMostDescriptors));
    // Zeroed pages from the system, which cost no memory until a slot on
    // them is used (a null pointer is all zero bytes).
    static_assert(sizeof(std::atomic<Watched*>) == sizeof(Watched*));
    slots_ =
        static_cast<std::atomic<Watched*>*>(std::calloc(count_, sizeof(std::atomic<Watched*>)));
    if (!slots_) count_ = 0;
  }
  std::size_t count_ = 0;
  std::atomic<Watched*>* slots_ = nullptr;  // never freed: recv may be called until the end
};

std::atomic<bool> anyWatched{false};

Watched* Find(int socket) {
  if (!anyWatched.load(std::memory_order_relaxed)) return nullptr;
  auto* slot = Slots::Get().At(socket);
  return slot ? slot->load(std::memory_order_acquire) : nullptr;
}

ssize_t ReceiveWatched(Watched& watched, void* buffer, std::size_t size, int flags) {
  if (!watched.checking) return LibraryReceive()(watched.socket, buffer, size, flags);
  if (watched.refusal) {
    if (watched.SendRefusalWhenDue()) return 0;  // the end, as libmicrohttpd sees it
    errno = EAGAIN;                              // the answers before it are still going out
    return -1;
  }
  const ssize_t got = LibraryReceive()(watched.socket, buffer, size, flags);
  if (got <= 0 || (flags & MSG_PEEK)) return got;
  const auto verdict = watched.framing.Feed(
      std::string_view(static_cast<const char*>(buffer), static_cast<std::size_t>(got)));
  if (!verdict.refusal) return got;
  watched.refusal = verdict.refusal;
  if (verdict.take > 0) return static_cast<ssize_t>(verdict.take);
  if (watched.SendRefusalWhenDue()) return 0;
  errno = EAGAIN;
  return -1;
}

}  // namespace

namespace StrictReceive {

Guard* Watch(int socket, std::size_t maxHeadBytes) {
  auto* slot = Slots::Get().At(socket);
  if (!slot) return nullptr;
  anyWatched.store(true, std::memory_order_relaxed);
  auto* guard = new Guard(socket, maxHeadBytes);
  slot->store(guard, std::memory_order_release);
  return guard;
}

void Forget(Guard* guard) {
  if (!guard) return;
  // Only while the slot is still this connection's.
  Guard* expected = guard;
  if (auto* slot = Slots::Get().At(guard->socket))
    slot->compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel);
  delete guard;
}

void StopChecking(Guard* guard) {
  if (guard) guard->checking = false;
}

void Answered(Guard* guard) {
  if (!guard || !guard->checking) return;
  ++guard->answered;
  // libmicrohttpd reads no more once it has nothing to read: shut down, the
  // socket tells it the connection ended, and it closes it.
  if (guard->refusal && !guard->refusalSent && guard->SendRefusalWhenDue())
    shutdown(guard->socket, SHUT_RD);
}

}  // namespace StrictReceive
}  // namespace rankserver

// The recv that libmicrohttpd (and everything else in the process) calls.
extern "C" ssize_t recv(int socket, void* buffer, std::size_t size, int flags) {
  if (auto* watched = rankserver::Find(socket))
    return rankserver::ReceiveWatched(*watched, buffer, size, flags);
  return rankserver::LibraryReceive()(socket, buffer, size, flags);
}
