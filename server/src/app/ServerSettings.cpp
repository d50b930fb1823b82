#include "app/ServerSettings.h"

#include <algorithm>
#include <charconv>

#include "api/Cors.h"
#include "store/RedisConnection.h"

namespace rankserver {
namespace {

std::optional<long long> ParseInt(const std::string& text, long long min, long long max) {
  long long value = 0;
  const auto* end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || rest != end || value < min || value > max) return std::nullopt;
  return value;
}

// HOST:PORT, with IPv6 hosts in brackets ([::1]:8480). Port 0 picks a free one.
bool ParseListen(const std::string& text, ServerSettings& settings) {
  std::string host;
  std::string port;
  if (text.starts_with("[")) {
    const auto close = text.find("]:");
    if (close == std::string::npos) return false;
    host = text.substr(1, close - 1);
    port = text.substr(close + 2);
  } else {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || text.find(':') != colon) return false;
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  const auto number = ParseInt(port, 0, 65535);
  if (host.empty() || !number) return false;
  settings.host = host;
  settings.port = static_cast<int>(*number);
  return true;
}

}  // namespace

std::string UsageText() {
  return "usage: solmea-ranking-server [--listen HOST:PORT] [--db sqlite:PATH | --db "
         "postgresql://...]\n"
         "         [--max-name-length N] [--rate-limit N] [--max-body-bytes N] [--threads N]\n"
         "         [--max-connections N] [--max-connections-per-address N] [--allow-origin "
         "ORIGIN]\n"
         "         [--web-root DIR] [--redis unix:PATH | --redis redis://HOST:PORT]\n"
         "  --listen HOST:PORT   address to serve on (default 127.0.0.1:8480; port 0 picks one)\n"
         "  --db WHERE           sqlite:PATH (default sqlite:solmea-ranking.db) or a PostgreSQL\n"
         "                       URL; keep its password in ~/.pgpass or PGPASSWORD, not here\n"
         "  --redis WHERE        the Redis that keeps the PostgreSQL store's rank counts\n"
         "                       (unix:PATH or redis://HOST[:PORT]; default: none, counts\n"
         "                       then come from PostgreSQL itself)\n"
         "  --max-name-length N  longest name in characters (default 32)\n"
         "  --rate-limit N       requests per minute per client address, 0 for none (default "
         "30)\n"
         "  --max-body-bytes N   largest request body (default 4096)\n"
         "  --threads N          threads that answer saves (default 128)\n"
         "  --max-connections N  open connections at most (default 4096)\n"
         "  --max-connections-per-address N\n"
         "                       open connections of one client address at most (default 64)\n"
         "  --allow-origin ORIGIN  let pages of ORIGIN (https://host[:port]) use the API from\n"
         "                       their browsers; repeatable (default: no other origin)\n"
         "  --web-root DIR       serve the web build in DIR at / beside the API (GET, HEAD);\n"
         "                       files do not count against --rate-limit\n";
}

HttpFront::Limits FrontLimits(const ServerSettings& settings, unsigned cores) {
  HttpFront::Limits limits;
  limits.maxBodyBytes = settings.maxBodyBytes;
  limits.threads = std::clamp(2 * static_cast<int>(cores), 4, 64);
  limits.workers = settings.threads;
  limits.maxConnections = settings.maxConnections;
  limits.maxConnectionsPerAddress = settings.maxConnectionsPerAddress;
  return limits;
}

SettingsResult ParseCommandLine(const std::vector<std::string>& args) {
  ServerSettings settings;
  const auto fail = [](std::string message) { return SettingsResult{std::nullopt, message}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto& option = args[i];
    if (option == "--help" || option == "-h") return {std::nullopt, {}, true};
    if (i + 1 >= args.size()) return fail(option + " needs a value");
    const auto& value = args[++i];
    if (option == "--listen") {
      if (!ParseListen(value, settings)) return fail("--listen wants HOST:PORT");
    } else if (option == "--db") {
      if (!value.starts_with("sqlite:") && !value.starts_with("postgresql://") &&
          !value.starts_with("postgres://")) {
        return fail("--db wants sqlite:PATH or a postgresql:// URL");
      }
      if (value == "sqlite:") return fail("--db sqlite: needs a path");
      settings.db = value;
    } else if (option == "--redis") {
      if (!RedisEndpoint::Parse(value)) return fail("--redis wants unix:PATH or redis://HOST:PORT");
      settings.redis = value;
    } else if (option == "--max-name-length") {
      const auto number = ParseInt(value, 1, 1000);
      if (!number) return fail("--max-name-length wants a number from 1 to 1000");
      settings.maxNameLength = static_cast<int>(*number);
    } else if (option == "--rate-limit") {
      const auto number = ParseInt(value, 0, 1000000000);
      if (!number) return fail("--rate-limit wants a number of requests per minute (0 for none)");
      settings.rateLimitPerMinute = static_cast<int>(*number);
    } else if (option == "--max-body-bytes") {
      const auto number = ParseInt(value, 64, 1 << 20);
      if (!number) return fail("--max-body-bytes wants a number from 64 to 1048576");
      settings.maxBodyBytes = static_cast<std::size_t>(*number);
    } else if (option == "--threads") {
      const auto number = ParseInt(value, 1, 4096);
      if (!number) return fail("--threads wants a number from 1 to 4096");
      settings.threads = static_cast<int>(*number);
    } else if (option == "--max-connections") {
      const auto number = ParseInt(value, 1, 1000000);
      if (!number) return fail("--max-connections wants a number from 1 to 1000000");
      settings.maxConnections = static_cast<std::size_t>(*number);
    } else if (option == "--max-connections-per-address") {
      const auto number = ParseInt(value, 1, 1000000);
      if (!number) return fail("--max-connections-per-address wants a number from 1 to 1000000");
      settings.maxConnectionsPerAddress = static_cast<std::size_t>(*number);
    } else if (option == "--allow-origin") {
      if (!CorsPolicy::IsOrigin(value))
        return fail("--allow-origin wants an origin such as https://game.example.com");
      settings.allowedOrigins.push_back(value);
    } else if (option == "--web-root") {
      if (value.empty()) return fail("--web-root wants a folder");
      settings.webRoot = value;
    } else {
      return fail("unknown option " + option);
    }
  }
  // Only the PostgreSQL store keeps its counts in Redis.
  if (!settings.redis.empty() && settings.db.starts_with("sqlite:"))
    return fail("--redis goes with a PostgreSQL --db");
  return {settings, {}};
}

}  // namespace rankserver
