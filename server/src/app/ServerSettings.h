#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "http/HttpFront.h"

namespace rankserver {

// What the operator chooses on the command line. The defaults are the safe
// ones: loopback only, SQLite beside the working folder, 30 requests a
// minute per client.
struct ServerSettings {
  std::string host = "127.0.0.1";
  int port = 8480;
  std::string db = "sqlite:solmea-ranking.db";
  // The Redis holding the PostgreSQL store's rank index; none by default.
  std::string redis;
  int maxNameLength = 32;
  int rateLimitPerMinute = 30;
  // New records an hour per address range (IPv4 /24, IPv6 /64); 0 for none.
  int newRecordsPerRangeHourly = 60;
  // The same for registrations of new installs (--verified-scores).
  int registrationsPerRangeHourly = 60;
  // Peers whose X-Real-IP names the client (nginx in front); none by default.
  std::vector<std::string> trustedProxies;
  // Failed transfer restores an address may make in an hour (0: no limit).
  int transferFailuresPerHour = 20;
  std::size_t maxBodyBytes = 4096;
  int threads = 128;  // answering requests; connections cost none
  std::size_t maxConnections = 4096;
  std::size_t maxConnectionsPerAddress = 64;
  // Origins whose pages may read and save (CORS); none by default.
  std::vector<std::string> allowedOrigins;
  // The web build's folder, served beside the API; none by default.
  std::string webRoot;
  // Scores only of battles replayed from the installs' journals.
  bool verifiedScores = false;
};

// Parsed settings, or the message that says what is wrong (naming the
// option and the value at fault), or a request for the help or version.
struct SettingsResult {
  std::optional<ServerSettings> settings;
  std::string error;
  bool help = false;
  bool version = false;
};

// Options take their value as --option VALUE or --option=VALUE.
SettingsResult ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();

// The HTTP front's limits for these settings, on a machine with this many
// cores.
HttpFront::Limits FrontLimits(const ServerSettings& settings, unsigned cores);

}  // namespace rankserver
