// solmea-ranking-seed: fills a ranking store with sample records for the
// load benchmarks, in large transactions.
//
//   solmea-ranking-seed --db sqlite:PATH|postgresql://... --records N
#include <iostream>
#include <random>
#include <string>

#include "BenchScores.h"
#include "store/OpenStore.h"

int main(int argc, char** argv) {
  std::string db;
  long long records = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--db") db = argv[i + 1];
    if (option == "--records") records = std::stoll(argv[i + 1]);
  }
  if (db.empty() || records <= 0) {
    std::cerr << "usage: solmea-ranking-seed --db sqlite:PATH|postgresql://... --records N\n";
    return 2;
  }
  try {
    auto store = rankserver::OpenStore(db);
    std::mt19937_64 random(20240601);
    constexpr long long kBatch = 20000;
    for (long long done = 0; done < records;) {
      std::vector<rankserver::NewScore> batch;
      for (; done < records && static_cast<long long>(batch.size()) < kBatch; ++done) {
        batch.push_back(
            {"seed" + std::to_string(done % 1000), rankserver::bench::SampleScore(random)});
      }
      store->Import(batch);
    }
  } catch (const std::exception& error) {
    std::cerr << "solmea-ranking-seed: " << error.what() << "\n";
    return 1;
  }
  std::cout << "seeded " << records << " records\n";
  return 0;
}
