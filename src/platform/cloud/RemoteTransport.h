#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "platform/cloud/RemoteAnswers.h"

namespace platform::remote {

// The time-outs of a request to the ranking server.
struct Timeouts {
  std::chrono::milliseconds connect{3000};
  // The longest wait for more of an answer: under the 5 s in which a dead
  // server's board must say so, as the requests waiting behind a request
  // that timed out end with it.
  std::chrono::milliseconds read{4000};
  std::chrono::milliseconds request{10000};  // the longest a whole request may take
};

struct Request {
  const char* method = "GET";
  std::string path;  // below the server's origin, with its query
  std::string body;  // JSON, or empty for none
  // The Authorization header, or empty for none; never logged.
  std::string authorization;
};

// Carries the ranking store's requests to one server and brings back what
// came of each: requests run one at a time, in order; every one ends, within
// its time-outs, and an answer is read no further than MaxAnswerBytes. Once
// a request cannot reach the server or times out, the requests queued before
// that moment, and those that come within a second after it (the ones its
// failure leads to), fail the same way unsent: a dead server then costs one
// time-out, not one per request. On the desktop a worker thread carries them
// (HttplibTransport); on a page the browser's fetch (web/platform).
class Transport {
 public:
  // Called once per request, on whatever thread the transport answers on.
  using Done = std::function<void(Answer answer)>;

  virtual ~Transport() = default;
  virtual void Send(Request request, Done done) = 0;
  // A request is queued or on its way (done is called before it ends).
  virtual bool Working() const = 0;
};

// The transport of this build to origin (scheme://host[:port]).
std::unique_ptr<Transport> MakeTransport(const std::string& origin, Timeouts timeouts);

// How long after a failed request new ones fail with it unsent.
inline constexpr std::chrono::seconds DeadServerGrace{1};

// What a transport says when there is no answer, the same in every build.
inline CloudError TooLong() {
  return {CloudError::Kind::Unavailable,
          "the ranking server sent an answer too long to be one of ours"};
}
inline CloudError TookTooLong() {
  return {CloudError::Kind::Unavailable, "the ranking server took too long to answer"};
}
inline CloudError CannotReach(const std::string& why) {
  return {CloudError::Kind::Unavailable, "the ranking server cannot be reached (" + why + ")"};
}

}  // namespace platform::remote
