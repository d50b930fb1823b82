// The rank count inside the store: records whose score is greater than X,
// at 10,000 and 1,000,000 records, with X low (nearly every record above),
// in the middle and high (few above). The count tree's time should depend
// on neither. BM_PlainIndexCount is the plain COUNT over the score index
// for comparison: it reads every entry above X.
#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <random>

#include "BenchScores.h"
#include "store/OpenStore.h"
#include "store/SqliteDb.h"

namespace {

using rankserver::ScoreStore;

constexpr double kFractions[] = {0.001, 0.5, 0.999};

// One seeded database per (kind, size), made once and shared by the runs.
struct Seeded {
  std::string db;
  std::unique_ptr<ScoreStore> store;
};

std::string PostgresUrl() {
  const char* url = std::getenv("SOLMEA_BENCH_PG_URL");
  if (!url) url = std::getenv("SOLMEA_TEST_PG_URL");
  return url ? url : "";
}

std::string RedisUrl() {
  const char* url = std::getenv("SOLMEA_TEST_REDIS_URL");
  return url ? url : "";
}

std::filesystem::path BenchFolder() {
  static const std::filesystem::path folder = [] {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "solmea-rank-bench-XXXXXX").string();
    return std::filesystem::path(mkdtemp(pattern.data()));
  }();
  return folder;
}

Seeded& SeededStore(const std::string& kind, long long records) {
  static std::map<std::pair<std::string, long long>, Seeded> cache;
  auto& seeded = cache[{kind, records}];
  if (seeded.store) return seeded;
  if (kind == "sqlite") {
    seeded.db = "sqlite:" + (BenchFolder() / ("rank-" + std::to_string(records) + ".db")).string();
  } else {
    // Each size in a schema of its own, emptied first. The schema's name is
    // made here, never taken from outside.
    const auto schema = std::string(kind == "postgresql_redis" ? "redis_bench_" : "bench_") +
                        std::to_string(records);
    PGconn* admin = PQconnectdb(PostgresUrl().c_str());
    PGresult* result = PQexec(admin, ("SET client_min_messages = warning; DROP SCHEMA IF EXISTS " +
                                      schema + " CASCADE; CREATE SCHEMA " + schema)
                                         .c_str());
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    PQclear(result);
    PQfinish(admin);
    if (!ok) throw std::runtime_error("cannot make the schema " + schema);
    seeded.db = PostgresUrl() + (PostgresUrl().find('?') == std::string::npos ? "?" : "&") +
                "options=-csearch_path%3D" + schema;
  }
  // With Redis, the counts come from the index once the keeper made it whole
  // (at once: the schema starts empty, and each import is indexed).
  seeded.store = rankserver::OpenStore(seeded.db, kind == "postgresql_redis" ? RedisUrl() : "");
  std::mt19937_64 random(20240601);
  std::vector<rankserver::NewScore> batch;
  for (long long i = 0; i < records; ++i) {
    batch.push_back({"p", rankserver::bench::SampleScore(random)});
    if (batch.size() == 20000 || i + 1 == records) {
      seeded.store->Import(batch);
      batch.clear();
    }
  }
  return seeded;
}

void BM_RankCount(benchmark::State& state, const std::string& kind) {
  const long long records = state.range(0);
  const double x = rankserver::bench::ScoreAtFraction(kFractions[state.range(1)]);
  auto& store = *SeededStore(kind, records).store;
  std::int64_t above = 0;
  for (auto _ : state) {
    above = store.CountAbove(x);
    benchmark::DoNotOptimize(above);
  }
  state.counters["above"] = static_cast<double>(above);
}

void BM_PlainIndexCount(benchmark::State& state) {
  const long long records = state.range(0);
  const double x = rankserver::bench::ScoreAtFraction(kFractions[state.range(1)]);
  const auto& seeded = SeededStore("sqlite", records);
  rankserver::SqliteDb db(seeded.db.substr(std::string("sqlite:").size()));
  auto count = db.Prepare("SELECT COUNT(*) FROM hiscore WHERE score > ?1");
  std::int64_t above = 0;
  for (auto _ : state) {
    count->Bind(1, x);
    count->Step();
    above = count->Int(0);
    count->Reset();
    benchmark::DoNotOptimize(above);
  }
  state.counters["above"] = static_cast<double>(above);
}

void Sizes(benchmark::internal::Benchmark* bench) {
  bench->ArgNames({"records", "x_at"});
  for (const long long records : {10000LL, 1000000LL}) {
    for (int fraction = 0; fraction < 3; ++fraction) bench->Args({records, fraction});
  }
  bench->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Sizes(benchmark::RegisterBenchmark("BM_RankCount/sqlite", BM_RankCount, std::string("sqlite")));
  Sizes(benchmark::RegisterBenchmark("BM_PlainIndexCount/sqlite", BM_PlainIndexCount));
  if (!PostgresUrl().empty()) {
    Sizes(benchmark::RegisterBenchmark("BM_RankCount/postgresql", BM_RankCount,
                                       std::string("postgresql")));
  }
  if (!PostgresUrl().empty() && !RedisUrl().empty()) {
    Sizes(benchmark::RegisterBenchmark("BM_RankCount/postgresql_redis", BM_RankCount,
                                       std::string("postgresql_redis")));
  }
  benchmark::RunSpecifiedBenchmarks();
  std::error_code ignored;
  std::filesystem::remove_all(BenchFolder(), ignored);
  return 0;
}
