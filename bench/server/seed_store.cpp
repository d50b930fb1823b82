// solmea-ranking-seed: fills a ranking store in large transactions, with
// sample records for the load benchmarks or with the records of a file, one
// "SCORE<tab>NAME" a line, for the tests that need many records.
//
//   solmea-ranking-seed --db sqlite:PATH|postgresql://... (--records N | --from FILE)
#include <charconv>
#include <fstream>
#include <iostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchScores.h"
#include "store/OpenStore.h"

namespace {

// Imports the records that `next` gives, a batch at a time, until it gives
// no more; returns how many.
template <class Next>
long long ImportAll(rankserver::ScoreStore& store, Next next) {
  constexpr std::size_t kBatch = 20000;
  long long count = 0;
  for (std::vector<rankserver::NewScore> batch;; batch.clear()) {
    rankserver::NewScore record;
    while (batch.size() < kBatch && next(record)) batch.push_back(std::move(record));
    if (batch.empty()) return count;
    store.Import(batch);
    count += static_cast<long long>(batch.size());
  }
}

// One record a line of the file: its score, a tab, its name.
bool ReadRecord(std::istream& in, rankserver::NewScore& record) {
  std::string line;
  if (!std::getline(in, line)) return false;
  const auto tab = line.find('\t');
  const char* scoreEnd = line.data() + (tab == std::string::npos ? 0 : tab);
  const auto [end, error] = std::from_chars(line.data(), scoreEnd, record.score);
  if (tab == std::string::npos || error != std::errc() || end != scoreEnd)
    throw std::runtime_error("a line is not SCORE<tab>NAME: " + line);
  record.name = line.substr(tab + 1);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string db, from;
  long long samples = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--db") db = argv[i + 1];
    if (option == "--records") samples = std::stoll(argv[i + 1]);
    if (option == "--from") from = argv[i + 1];
  }
  if (db.empty() || (samples > 0) == !from.empty()) {
    std::cerr << "usage: solmea-ranking-seed --db sqlite:PATH|postgresql://... "
                 "(--records N | --from FILE)\n";
    return 2;
  }
  long long seeded = 0;
  try {
    auto store = rankserver::OpenStore(db);
    if (!from.empty()) {
      std::ifstream in(from);
      if (!in) throw std::runtime_error("cannot read " + from);
      seeded =
          ImportAll(*store, [&](rankserver::NewScore& record) { return ReadRecord(in, record); });
    } else {
      std::mt19937_64 random(20240601);
      long long made = 0;
      seeded = ImportAll(*store, [&](rankserver::NewScore& record) {
        if (made == samples) return false;
        record = {"seed" + std::to_string(made++ % 1000), rankserver::bench::SampleScore(random)};
        return true;
      });
    }
  } catch (const std::exception& error) {
    std::cerr << "solmea-ranking-seed: " << error.what() << "\n";
    return 1;
  }
  std::cout << "seeded " << seeded << " records\n";
  return 0;
}
