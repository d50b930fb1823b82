#pragma once

#include <cstddef>

namespace rankserver {

// libmicrohttpd 0.9.75 reads a head leniently and cannot be told otherwise,
// and it reads its connections with recv(2). So the server links a recv of
// its own in front of the C library's: for the sockets watched here, every
// byte passes a RequestFraming before libmicrohttpd sees it, and a request
// it refuses never reaches libmicrohttpd. The answers to the requests before
// it go out first, then a 400 with the reason, and the connection closes.
// Other sockets (the store's, a test's client) are read untouched, at the
// cost of one look-up per call.
namespace StrictReceive {

// The check of one connection.
struct Guard;

// From when the front hands the socket to libmicrohttpd.
Guard* Watch(int socket, std::size_t maxHeadBytes);
// When the connection has closed (its socket's number may be another's by then).
void Forget(Guard* guard);
// The front refuses a request itself and ends the connection after its
// answer: the rest is not checked.
void StopChecking(Guard* guard);
// A request's answer has gone out: a refusal waiting for it may follow.
void Answered(Guard* guard);

}  // namespace StrictReceive
}  // namespace rankserver
