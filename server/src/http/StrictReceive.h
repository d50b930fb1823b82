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

// From when the front hands the socket to libmicrohttpd.
void Watch(int socket, std::size_t maxHeadBytes);
// When the connection closes, or when the front refuses a request itself
// and ends the connection after its answer.
void Forget(int socket);
// A request's answer has gone out: a refusal waiting for it may follow.
void Answered(int socket);

}  // namespace StrictReceive
}  // namespace rankserver
