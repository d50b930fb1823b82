#pragma once

#include <string>
#include <utility>
#include <vector>

namespace rankserver {

// One complete HTTP request as the front hands it on: the body is whole and
// within its limit, the query decoded. The same key may appear twice in the
// query, so routes can refuse a repeated parameter.
struct HttpRequest {
  std::string method;
  std::string path;
  std::vector<std::pair<std::string, std::string>> query;
  std::string body;
  std::string clientAddress;  // the connection's peer, without its port
  std::string origin;         // the Origin header: the page that sent it, if a browser's
  // A browser's preflight: the method it asks leave for (Access-Control-Request-Method).
  std::string preflightMethod;
};

// What the front sends back.
struct HttpAnswer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
};

}  // namespace rankserver
