#include "app/ServerSettings.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string_view>
#include <type_traits>

#include "api/Cors.h"
#include "http/ClientAddress.h"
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

// Readers of one option's value into the settings; false when it is not one.
// A whole number from Min to Max:
template <auto Field, long long Min, long long Max>
bool Number(const std::string& text, ServerSettings& settings) {
  const auto number = ParseInt(text, Min, Max);
  if (number)
    settings.*Field = static_cast<std::remove_reference_t<decltype(settings.*Field)>>(*number);
  return number.has_value();
}

// Any text but none:
template <auto Field>
bool Text(const std::string& text, ServerSettings& settings) {
  if (!text.empty()) settings.*Field = text;
  return !text.empty();
}

bool Store(const std::string& value, ServerSettings& settings) {
  const bool known = (value.starts_with("sqlite:") && value != "sqlite:") ||
                     value.starts_with("postgresql://") || value.starts_with("postgres://");
  if (known) settings.db = value;
  return known;
}

bool Redis(const std::string& value, ServerSettings& settings) {
  const bool known = RedisEndpoint::Parse(value).has_value();
  if (known) settings.redis = value;
  return known;
}

bool Origin(const std::string& value, ServerSettings& settings) {
  const bool known = CorsPolicy::IsOrigin(value);
  if (known) settings.allowedOrigins.push_back(value);
  return known;
}

bool TrustedProxy(const std::string& value, ServerSettings& settings) {
  const auto address = CanonicalAddress(value);
  if (!address.empty()) settings.trustedProxies.push_back(address);
  return !address.empty();
}

// One option that takes a value (as --name VALUE or --name=VALUE), its
// reader, and what it wants, for the message when the value is not one.
struct OptionRule {
  std::string_view name;
  bool (*read)(const std::string& value, ServerSettings& settings);
  std::string_view wants;
  // A switch, given without a value.
  bool takesNoValue = false;
};

template <auto Field>
bool Switch(const std::string&, ServerSettings& settings) {
  settings.*Field = true;
  return true;
}

// Every option but --help and --version, one line each.
// clang-format off
const OptionRule OptionRules[] = {
    {"--listen", ParseListen, "HOST:PORT with a port from 0 to 65535"},
    {"--db", Store, "sqlite:PATH or a postgresql:// URL"},
    {"--max-name-length", Number<&ServerSettings::maxNameLength, 1, 1000>, "a number from 1 to 1000"},
    {"--rate-limit", Number<&ServerSettings::rateLimitPerMinute, 0, 1000000000>, "a number of requests per minute (0 for none)"},
    {"--transfer-failures", Number<&ServerSettings::transferFailuresPerHour, 0, 1000000000>, "a number of failed restores per hour (0 for none)"},
    {"--max-body-bytes", Number<&ServerSettings::maxBodyBytes, 64, 1 << 20>, "a number from 64 to 1048576"},
    {"--threads", Number<&ServerSettings::threads, 1, 4096>, "a number from 1 to 4096"},
    {"--max-connections", Number<&ServerSettings::maxConnections, 1, 1000000>, "a number from 1 to 1000000"},
    {"--max-connections-per-address", Number<&ServerSettings::maxConnectionsPerAddress, 1, 1000000>, "a number from 1 to 1000000"},
    {"--allow-origin", Origin, "an origin such as https://game.example.com"},
    {"--web-root", Text<&ServerSettings::webRoot>, "a folder"},
    {"--redis", Redis, "unix:PATH or redis://HOST:PORT"},
    {"--new-records-per-range", Number<&ServerSettings::newRecordsPerRangeHourly, 0, 1000000000>, "a number of new records an hour (0 for none)"},
    {"--registrations-per-range", Number<&ServerSettings::registrationsPerRangeHourly, 0, 1000000000>, "a number of new installs an hour (0 for none)"},
    {"--trusted-proxy", TrustedProxy, "an IPv4 or IPv6 address such as 127.0.0.1"},
    {"--verified-scores", Switch<&ServerSettings::verifiedScores>, "no value", true},
};
// clang-format on

}  // namespace

std::string UsageText() {
  return "usage: solmea-ranking-server [--listen HOST:PORT] [--db sqlite:PATH | --db "
         "postgresql://...]\n"
         "         [--max-name-length N] [--rate-limit N] [--transfer-failures N]\n"
         "         [--max-body-bytes N] [--threads N]\n"
         "         [--max-connections N] [--max-connections-per-address N] [--allow-origin "
         "ORIGIN]\n"
         "         [--web-root DIR] [--redis unix:PATH | --redis redis://HOST:PORT]\n"
         "         [--new-records-per-range N] [--registrations-per-range N]\n"
         "         [--trusted-proxy ADDRESS]\n"
         "         [--verified-scores]\n"
         "         [--help] [--version]\n"
         "  --listen HOST:PORT   address to serve on (default 127.0.0.1:8480; port 0 picks one)\n"
         "  --db WHERE           sqlite:PATH (default sqlite:solmea-ranking.db) or a PostgreSQL\n"
         "                       URL; keep its password in ~/.pgpass or PGPASSWORD, not here\n"
         "  --redis WHERE        the Redis that keeps the PostgreSQL store's rank counts\n"
         "                       (unix:PATH or redis://HOST[:PORT]; default: none, counts\n"
         "                       then come from PostgreSQL itself)\n"
         "  --max-name-length N  longest name in characters (default 32)\n"
         "  --rate-limit N       requests per minute per client address, 0 for none (default "
         "30)\n"
         "  --new-records-per-range N\n"
         "                       new records an hour per client network (IPv4 /24, IPv6 /64),\n"
         "                       0 for none (default 60)\n"
         "  --registrations-per-range N\n"
         "                       the same for new installs with --verified-scores (default 60)\n"
         "  --trusted-proxy ADDRESS\n"
         "                       a proxy in front (nginx) whose X-Real-IP header names the\n"
         "                       client for the limits; repeatable (default: none, every\n"
         "                       limit counts the connection's address)\n"
         "  --transfer-failures N  failed transfer restores per hour per client address,\n"
         "                       0 for none (default 20)\n"
         "  --max-body-bytes N   largest request body (default 4096; a save to transfer may\n"
         "                       take 65536)\n"
         "  --threads N          threads that answer saves (default 128)\n"
         "  --max-connections N  open connections at most (default 4096)\n"
         "  --max-connections-per-address N\n"
         "                       open connections of one client address at most (default 64)\n"
         "  --allow-origin ORIGIN  let pages of ORIGIN (https://host[:port]) use the API from\n"
         "                       their browsers; repeatable (default: no other origin)\n"
         "  --web-root DIR       serve the web build in DIR at / beside the API (GET, HEAD);\n"
         "                       files do not count against --rate-limit\n"
         "  --verified-scores    take a score only with the install's journal, replayed to a\n"
         "                       battle of that total; installs register at /v1/installs\n"
         "  --help, -h           show this help\n"
         "  --version            show the version\n"
         "Options take their value as --option VALUE or --option=VALUE.\n"
         "Exit status: 0 stopped by SIGINT or SIGTERM after finishing its requests;\n"
         "1 the store or --web-root cannot be opened, or the address cannot be listened on;\n"
         "2 a usage error.\n";
}

HttpFront::Limits FrontLimits(const ServerSettings& settings, unsigned cores) {
  HttpFront::Limits limits;
  limits.maxBodyBytes = settings.maxBodyBytes;
  limits.threads = std::clamp(2 * static_cast<int>(cores), 4, 64);
  limits.workers = settings.threads;
  limits.maxConnections = settings.maxConnections;
  limits.maxConnectionsPerAddress = settings.maxConnectionsPerAddress;
  limits.trustedProxies = settings.trustedProxies;
  return limits;
}

SettingsResult ParseCommandLine(const std::vector<std::string>& args) {
  ServerSettings settings;
  const auto fail = [](std::string message) { return SettingsResult{std::nullopt, message}; };
  for (std::size_t i = 0; i < args.size(); ++i) {
    const auto& arg = args[i];
    if (arg == "--help" || arg == "-h") return {std::nullopt, {}, true};
    if (arg == "--version") return {std::nullopt, {}, false, true};
    if (!arg.starts_with("-")) return fail("unexpected argument \"" + arg + "\"");
    // --option=value, or --option followed by its value.
    const auto equals = arg.find('=');
    const std::string name = arg.substr(0, equals);
    const auto rule = std::find_if(std::begin(OptionRules), std::end(OptionRules),
                                   [&](const OptionRule& r) { return r.name == name; });
    if (rule == std::end(OptionRules)) return fail("unknown option " + name);
    std::string value;
    if (rule->takesNoValue) {
      if (equals != std::string::npos) return fail(name + " takes no value");
    } else if (equals != std::string::npos) {
      value = arg.substr(equals + 1);
    } else {
      if (i + 1 >= args.size()) return fail(name + " needs a value");
      value = args[++i];
    }
    if (!rule->read(value, settings))
      return fail(name + " wants " + std::string(rule->wants) + ", not \"" + value + "\"");
  }
  // Only the PostgreSQL store keeps its counts in Redis.
  if (!settings.redis.empty() && settings.db.starts_with("sqlite:"))
    return fail("--redis goes with a PostgreSQL --db");
  return {settings, {}};
}

}  // namespace rankserver
