// The ranking store's transport on a page: the browser's fetch
// (emscripten_fetch, asynchronous), on the main thread, where its events
// arrive between frames. It keeps the desktop transport's promises: one
// request at a time, in order; the same time-outs; no answer read past
// MaxAnswerBytes; a dead server failing what waits on it unsent.
#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <deque>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/cloud/RemoteTransport.h"

namespace {

// emscripten_fetch_close frees a fetch in flight but leaves its request
// running, whose events would then reach freed memory: it is aborted first.
EM_JS(void, AbortFetchRequest, (unsigned id), {
  var request = Fetch.xhrs[id - 1];
  if (request) request.abort();
});

// node, which runs the headless driver, has no XMLHttpRequest to fetch with.
EM_JS(int, CanFetch, (), { return typeof XMLHttpRequest != 'undefined'; });

}  // namespace

namespace platform::remote {
namespace {

using Clock = std::chrono::steady_clock;

// The value of one header in the browser's "name: value\r\n" lines.
std::string HeaderValue(std::string_view headers, std::string_view wanted) {
  while (!headers.empty()) {
    const auto end = headers.find('\n');
    std::string_view line = headers.substr(0, end);
    headers = end == std::string_view::npos ? std::string_view{} : headers.substr(end + 1);
    const auto colon = line.find(':');
    if (colon == std::string_view::npos || colon != wanted.size()) continue;
    if (!std::equal(wanted.begin(), wanted.end(), line.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) ==
                 std::tolower(static_cast<unsigned char>(b));
        }))
      continue;
    std::string_view value = line.substr(colon + 1);
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
      value.remove_prefix(1);
    while (!value.empty() && (value.back() == '\r' || value.back() == ' ')) value.remove_suffix(1);
    return std::string(value);
  }
  return {};
}

class FetchTransport final : public Transport {
 public:
  FetchTransport(std::string origin, Timeouts timeouts)
      : origin_(std::move(origin)), timeouts_(timeouts) {}

  ~FetchTransport() override {
    // The store is closing: what is in flight is dropped, unanswered.
    if (timer_) emscripten_clear_timeout(timer_);
    if (fetch_) Cut();
  }

  void Send(Request request, Done done) override {
    queue_.push_back({++lastQueued_, std::move(request), std::move(done)});
    if (!current_) StartNext();
  }

  bool Working() const override { return current_.has_value() || !queue_.empty(); }

 private:
  struct Job {
    std::uint64_t number = 0;
    Request request;
    Done done;
  };

  // The browser gives no sign of a connection being made, so the first part
  // of an answer may take as long as the longer of the two waits for it.
  std::chrono::milliseconds FirstByteWait() const {
    return std::max(timeouts_.connect, timeouts_.read);
  }

  void StartNext() {
    while (!current_ && !queue_.empty()) {
      current_ = std::move(queue_.front());
      queue_.pop_front();
      if (deadServer_ && (current_->number <= failThrough_ || Clock::now() < deadUntil_)) {
        Answer answer;
        answer.failure = deadServer_;
        Finish(std::move(answer), /*fromServer=*/false);
        continue;
      }
      if (!CanFetch()) {
        Answer answer;
        answer.failure = CannotReach("this host cannot fetch");
        Finish(std::move(answer), /*fromServer=*/true);
        continue;
      }
      Start();
    }
  }

  void Start() {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strncpy(attr.requestMethod, current_->request.method, sizeof attr.requestMethod - 1);
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.userData = this;
    attr.onsuccess = &FetchTransport::OnEnded;
    attr.onerror = &FetchTransport::OnEnded;
    attr.onprogress = &FetchTransport::OnActivity;
    attr.onreadystatechange = &FetchTransport::OnActivity;
    // The browser's own limit, behind ours.
    attr.timeoutMSecs = static_cast<unsigned long>(timeouts_.request.count());
    // The list the fetch reads until it has started; kept with the request.
    headers_.clear();
    if (!current_->request.body.empty())
      headers_.insert(headers_.end(), {"Content-Type", "application/json"});
    if (!current_->request.authorization.empty())
      headers_.insert(headers_.end(), {"Authorization", current_->request.authorization.c_str()});
    headers_.push_back(nullptr);
    attr.requestHeaders = headers_.data();
    if (!current_->request.body.empty()) {
      attr.requestData = current_->request.body.data();
      attr.requestDataSize = current_->request.body.size();
    }
    started_ = lastActivity_ = Clock::now();
    answerStarted_ = false;
    const std::string url = origin_ + current_->request.path;
    fetch_ = emscripten_fetch(&attr, url.c_str());
    ArmTimer();
  }

  // One timer, for the nearer of the request's end and its wait for more.
  void ArmTimer() {
    if (timer_) emscripten_clear_timeout(timer_);
    const auto wait = answerStarted_ ? timeouts_.read : FirstByteWait();
    const auto due = std::min(lastActivity_ + wait, started_ + timeouts_.request);
    const double ms = std::chrono::duration<double, std::milli>(due - Clock::now()).count();
    timer_ = emscripten_set_timeout(&FetchTransport::OnTimer, std::max(ms, 0.0) + 1.0, this);
  }

  static void OnTimer(void* self) {
    auto& transport = *static_cast<FetchTransport*>(self);
    transport.timer_ = 0;
    if (!transport.fetch_) return;
    const auto now = Clock::now();
    const auto wait =
        transport.answerStarted_ ? transport.timeouts_.read : transport.FirstByteWait();
    if (now >= transport.started_ + transport.timeouts_.request ||
        now >= transport.lastActivity_ + wait)
      transport.CutWith(TookTooLong());
    else
      transport.ArmTimer();
  }

  static void OnActivity(emscripten_fetch_t* fetch) {
    auto& transport = *static_cast<FetchTransport*>(fetch->userData);
    if (fetch != transport.fetch_) return;
    transport.lastActivity_ = Clock::now();
    if (fetch->readyState >= 2) transport.answerStarted_ = true;
    if (fetch->dataOffset + fetch->numBytes > MaxAnswerBytes) transport.CutWith(TooLong());
  }

  static void OnEnded(emscripten_fetch_t* fetch) {
    auto& transport = *static_cast<FetchTransport*>(fetch->userData);
    if (fetch != transport.fetch_) return;
    transport.Ended();
  }

  void CutWith(CloudError why) {
    Answer answer;
    answer.failure = std::move(why);
    Cut();
    Finish(std::move(answer), /*fromServer=*/true);
  }

  // Stops the request in flight without a word from it.
  void Cut() {
    emscripten_fetch_t* fetch = fetch_;
    fetch_ = nullptr;
    AbortFetchRequest(fetch->id);
    emscripten_fetch_close(fetch);
  }

  void Ended() {
    emscripten_fetch_t* fetch = fetch_;
    fetch_ = nullptr;
    Answer answer;
    const bool answered = fetch->readyState == 4 && fetch->status >= 100 && fetch->status < 600;
    if (!answered) {
      // A refused connection, a name that does not resolve, an origin the
      // server does not allow, the browser's own time-out: no answer.
      answer.failure = CannotReach(fetch->status == 0 ? "no answer reached the browser"
                                                      : std::string(fetch->statusText));
    } else if (fetch->numBytes > MaxAnswerBytes) {
      answer.failure = TooLong();
    } else {
      answer.status = fetch->status;
      if (fetch->data) answer.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
      std::string headers(emscripten_fetch_get_response_headers_length(fetch) + 1, '\0');
      headers.resize(emscripten_fetch_get_response_headers(fetch, headers.data(), headers.size()));
      answer.retryAfter = HeaderValue(headers, "Retry-After");
    }
    emscripten_fetch_close(fetch);
    Finish(std::move(answer), /*fromServer=*/true);
  }

  // Hands the answer on and starts what waits. What came of a request
  // decides for those behind it: no answer fails what waits on the same
  // server now, and for a moment after; an answer shows it is back.
  void Finish(Answer answer, bool fromServer) {
    if (timer_) {
      emscripten_clear_timeout(timer_);
      timer_ = 0;
    }
    if (fromServer && answer.failure) {
      failThrough_ = lastQueued_;
      deadUntil_ = Clock::now() + DeadServerGrace;
      deadServer_ = answer.failure;
    } else if (fromServer) {
      deadServer_.reset();
    }
    Job job = std::move(*current_);
    current_.reset();
    job.done(std::move(answer));
    StartNext();
  }

  std::string origin_;
  Timeouts timeouts_;
  std::deque<Job> queue_;
  std::optional<Job> current_;
  std::uint64_t lastQueued_ = 0;
  std::uint64_t failThrough_ = 0;
  Clock::time_point deadUntil_;
  std::optional<CloudError> deadServer_;
  emscripten_fetch_t* fetch_ = nullptr;
  Clock::time_point started_;
  // The request headers of the fetch under way, as the fetch reads them.
  std::vector<const char*> headers_;
  Clock::time_point lastActivity_;
  bool answerStarted_ = false;
  long timer_ = 0;
};

}  // namespace

std::unique_ptr<Transport> MakeTransport(const std::string& origin, Timeouts timeouts) {
  return std::make_unique<FetchTransport>(origin, timeouts);
}

}  // namespace platform::remote
