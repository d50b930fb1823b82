#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <thread>

#include <libpq-fe.h>
#include <sqlite3.h>

#include "TestStores.h"
#include "api/ObjectId.h"
#include "api/Validation.h"
#include "store/SqliteScoreStore.h"

namespace rankserver {
namespace {

using testing::KindName;
using StoreTest = testing::StoreKindTest;

// Counts the way the definition reads, to hold the count tree to.
std::int64_t BruteCount(const std::vector<double>& scores, double x) {
  return std::count_if(scores.begin(), scores.end(), [&](double s) { return s > x; });
}

// Thresholds around every score, plus the extremes of what a client may ask.
std::vector<double> ThresholdsAround(const std::vector<double>& scores) {
  std::vector<double> xs = {-1e300, -1, -0.0, 0, 5e-324, 0.5, kMaxScore, 1e15, 1e300};
  for (const double s : scores) {
    xs.push_back(s);
    xs.push_back(std::nextafter(s, -1e300));
    xs.push_back(std::nextafter(s, 1e300));
  }
  return xs;
}

TEST_P(StoreTest, CreateFindAndUpdateOneRecord) {
  const auto id = Store().Create("ミオナ", 1234.5);
  EXPECT_TRUE(IsObjectId(id)) << id;
  const auto other = Store().Create("b", 1);
  EXPECT_NE(id, other);

  auto found = Store().Find(id);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->objectId, id);
  EXPECT_EQ(found->name, "ミオナ");
  EXPECT_EQ(found->score, 1234.5);

  EXPECT_TRUE(Store().Update(id, "名無し", 3000));
  found = Store().Find(id);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "名無し");
  EXPECT_EQ(found->score, 3000);
  EXPECT_EQ(Store().CountAbove(0), 2);
}

TEST_P(StoreTest, UnknownIdsFindNothingAndUpdateNothing) {
  const auto kept = Store().Create("kept", 10);
  const auto forged = NewObjectId();
  EXPECT_FALSE(Store().Find(forged));
  EXPECT_FALSE(Store().Update(forged, "intruder", 999));
  EXPECT_EQ(Store().CountAbove(-1), 1);
  EXPECT_EQ(Store().Find(kept)->score, 10);
}

TEST_P(StoreTest, BoardsSortByScoreThenByCreation) {
  const std::vector<std::pair<std::string, double>> records = {{"first 50", 50},  {"100", 100},
                                                               {"second 50", 50}, {"0", 0},
                                                               {"third 50", 50},  {"75.5", 75.5}};
  for (const auto& [name, score] : records) Store().Create(name, score);

  const auto names = [](const std::vector<BoardRow>& rows) {
    std::vector<std::string> out;
    for (const auto& row : rows) out.push_back(row.name);
    return out;
  };
  using Names = std::vector<std::string>;
  EXPECT_EQ(names(Store().Top(BoardOrder::Descending, 30)),
            (Names{"100", "75.5", "first 50", "second 50", "third 50", "0"}));
  EXPECT_EQ(names(Store().Top(BoardOrder::Ascending, 30)),
            (Names{"0", "first 50", "second 50", "third 50", "75.5", "100"}));
  EXPECT_EQ(names(Store().Top(BoardOrder::Descending, 3)), (Names{"100", "75.5", "first 50"}));
  EXPECT_EQ(Store().Top(BoardOrder::Descending, 1).front().score, 100);
}

// Equal scores go in the order their records reached them: a record made
// with 0 and raised later comes after one that was sent with that score
// earlier, while a rename at the same score keeps the record's place.
TEST_P(StoreTest, AnUpdateOrdersTheRecordByWhenItReachedItsScore) {
  const auto raised = Store().Create("raised", 0);
  const auto renamed = Store().Create("renamed", 700);
  Store().Create("genuine", 500);
  Store().Create("later 700", 700);
  ASSERT_TRUE(Store().Update(raised, "raised", 500));
  ASSERT_TRUE(Store().Update(renamed, "renamed again", 700));
  Store().Create("after the raise", 500);

  std::vector<std::string> names;
  for (const auto& row : Store().Top(BoardOrder::Descending, 30)) names.push_back(row.name);
  using Names = std::vector<std::string>;
  EXPECT_EQ(names, (Names{"renamed again", "later 700", "genuine", "raised", "after the raise"}));
  names.clear();
  for (const auto& row : Store().Top(BoardOrder::Ascending, 30)) names.push_back(row.name);
  EXPECT_EQ(names, (Names{"genuine", "raised", "after the raise", "renamed again", "later 700"}));
  // The counts follow the scores alone.
  EXPECT_EQ(Store().CountAbove(499), 5);
  EXPECT_EQ(Store().CountAbove(500), 2);
}

TEST_P(StoreTest, ABoardOf45RecordsShowsItsFirst30) {
  std::vector<NewScore> scores;
  for (int i = 1; i <= 45; ++i) scores.push_back({"p" + std::to_string(i), i * 10.0});
  Store().Import(scores);
  const auto rows = Store().Top(BoardOrder::Descending, 30);
  ASSERT_EQ(rows.size(), 30u);
  EXPECT_EQ(rows.front().score, 450);
  EXPECT_EQ(rows.back().score, 160);
}

TEST_P(StoreTest, AnEmptyStoreCountsNothing) {
  for (const double x : {-1.0, 0.0, 1.0}) EXPECT_EQ(Store().CountAbove(x), 0) << x;
  EXPECT_TRUE(Store().Top(BoardOrder::Descending, 30).empty());
}

// The count tree must agree with a plain count after creates, imports and
// updates that move scores up, down, to 0, to the top and onto each other.
TEST_P(StoreTest, RankCountsMatchAPlainCountThroughSaves) {
  std::mt19937_64 random(7);
  std::vector<double> pool = {0,         -0.0,         5e-324, 0.25, 1,    1,
                              2,         3.5,          1000,   1000, 4096, 999999986991104.0,
                              kMaxScore, 123456789.125};
  std::uniform_real_distribution<double> magnitude(0, 15);
  for (int i = 0; i < 40; ++i) pool.push_back(std::floor(std::pow(10.0, magnitude(random))));
  for (int i = 0; i < 20; ++i) pool.push_back(std::pow(10.0, magnitude(random)));
  const auto pick = [&] { return pool[random() % pool.size()]; };

  std::vector<std::string> ids;
  std::vector<double> scores;
  for (int i = 0; i < 60; ++i) {
    scores.push_back(pick() + 0.0);
    ids.push_back(Store().Create("c", scores.back()));
  }
  std::vector<NewScore> imported;
  for (int i = 0; i < 60; ++i) {
    imported.push_back({"i", pick()});
    scores.push_back(imported.back().score + 0.0);
  }
  Store().Import(imported);
  for (int i = 0; i < 60; ++i) {
    const auto which = random() % ids.size();
    scores[which] = pick() + 0.0;
    ASSERT_TRUE(Store().Update(ids[which], "u", scores[which]));
  }

  for (const double x : ThresholdsAround(scores)) {
    ASSERT_EQ(Store().CountAbove(x), BruteCount(scores, x)) << "x = " << x;
  }
}

TEST_P(StoreTest, ConcurrentSavesKeepCountsExact) {
  constexpr int kThreads = 8;
  constexpr int kSavesEach = 25;
  std::vector<std::vector<double>> finalScores(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      // Every thread moves its own records across the same few scores, so
      // saves meet on the same count nodes.
      std::vector<std::string> ids;
      for (int i = 0; i < kSavesEach; ++i) {
        const double score = (i * 7 + t) % 5 * 100.0;
        if (i % 3 == 0 || ids.empty()) {
          ids.push_back(Store().Create("t", score));
          finalScores[t].push_back(score);
        } else {
          Store().Update(ids.back(), "t", score);
          finalScores[t].back() = score;
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  std::vector<double> all;
  for (const auto& scores : finalScores) all.insert(all.end(), scores.begin(), scores.end());
  for (const double x : {-1.0, 0.0, 50.0, 100.0, 250.0, 300.0, 400.0}) {
    EXPECT_EQ(Store().CountAbove(x), BruteCount(all, x)) << x;
  }
}

// Updates of one record that meet in one commit: each must take away the
// count of the score the one before it left, so the record is counted once,
// at its final score, beside a neighbour that no update touched.
TEST_P(StoreTest, ConcurrentUpdatesOfOneRecordCountItOnce) {
  const auto id = Store().Create("contested", 1);
  Store().Create("bystander", 500);
  constexpr int kThreads = 8;
  constexpr int kUpdatesEach = 20;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kUpdatesEach; ++i) {
        EXPECT_TRUE(Store().Update(id, "contested", (t * kUpdatesEach + i) % 9 * 250.0 + 0.5));
      }
    });
  }
  for (auto& thread : threads) thread.join();
  const double final = Store().Find(id)->score;
  const std::vector<double> scores = {final, 500};
  for (const double x : ThresholdsAround(scores)) {
    ASSERT_EQ(Store().CountAbove(x), BruteCount(scores, x)) << "x = " << x;
  }
}

TEST_P(StoreTest, SqlInNamesIsStoredAsText) {
  const std::string names[] = {"'; DROP TABLE hiscore; --", "\" OR 1=1 --", "x\\'); DELETE --",
                               "{\"a\",\"b\"}"};
  for (const auto& name : names) Store().Import({{name, 1}});
  for (const auto& name : names) {
    const auto id = Store().Create(name, 2);
    EXPECT_EQ(Store().Find(id)->name, name);
  }
  EXPECT_EQ(Store().CountAbove(-1), 8);
  std::vector<std::string> stored;
  for (const auto& row : Store().Top(BoardOrder::Ascending, 8)) stored.push_back(row.name);
  EXPECT_EQ(std::vector<std::string>(stored.begin(), stored.begin() + 4),
            std::vector<std::string>(std::begin(names), std::end(names)));
}

// The server keeps nothing of its own: a second store on the same database
// (another instance, or the same one restarted) sees every record. A SQLite
// file is one server's at a time (another's writes to it would be taken for
// an overwrite): there the second is the first restarted.
TEST_P(StoreTest, AnotherInstanceSeesTheSameRecords) {
  const auto id = Store().Create("shared", 42);
  const bool oneAtATime = GetParam() == "sqlite";
  if (oneAtATime) CloseStore();
  auto second = Database().Open();
  EXPECT_EQ(second->Find(id)->score, 42);
  EXPECT_TRUE(second->Update(id, "shared", 43));
  if (oneAtATime) {
    second.reset();
    ReopenStore();
  }
  EXPECT_EQ(Store().Find(id)->score, 43);
  EXPECT_EQ(Store().CountAbove(42.5), 1);
}

// The rows of the count tree that count nothing, read straight from the
// database behind the store.
std::int64_t EmptyCountNodes(const std::string& db) {
  constexpr const char* Sql = "SELECT count(*) FROM hiscore_rank_nodes WHERE n = 0";
  if (db.starts_with("sqlite:")) {
    sqlite3* handle = nullptr;
    sqlite3_open_v2(db.substr(7).c_str(), &handle, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, Sql, -1, &statement, nullptr);
    const std::int64_t n =
        sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return n;
  }
  PGconn* connection = PQconnectdb(db.c_str());
  PGresult* result = PQexec(connection, Sql);
  const std::int64_t n =
      PQresultStatus(result) == PGRES_TUPLES_OK ? std::stoll(PQgetvalue(result, 0, 0)) : -1;
  PQclear(result);
  PQfinish(connection);
  return n;
}

// A score that keeps moving would otherwise leave a trail of empty nodes
// behind it, and the database would grow with every save.
TEST_P(StoreTest, NodesThatCountNothingGo) {
  if (GetParam() != "sqlite") GTEST_SKIP() << "only SQLite keeps a count tree";
  std::mt19937_64 dice(5);
  std::uniform_real_distribution<double> score(0, kMaxScore);
  const auto moving = Store().Create("moving", 1);
  const auto other = Store().Create("other", 2);
  for (int i = 0; i < 200; ++i) ASSERT_TRUE(Store().Update(moving, "moving", score(dice)));
  ASSERT_TRUE(Store().Update(other, "other", 3));
  EXPECT_EQ(EmptyCountNodes(Database().Db()), 0);
  EXPECT_EQ(Store().CountAbove(2.5), 1 + (Store().Find(moving)->score > 2.5 ? 1 : 0));
}

std::size_t OpenDescriptors() {
  return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                       std::filesystem::directory_iterator{});
}

// More readers at once than the pool holds wait their turn: every read is
// answered, beside saves, and the store opens no connection after its start,
// so a burst of clients cannot grow the server's descriptors.
// A PostgreSQL table made before records kept the order they reached their
// score in: its records keep their creation order, and later saves come
// after all of them.
TEST(PostgresStoreTest, AnOlderTableKeepsItsOrderAndOrdersLaterSaves) {
  testing::TestDatabase database("postgresql");
  if (!database.Available()) GTEST_SKIP() << testing::kNoDatabase;
  PGconn* connection = PQconnectdb(database.Db().c_str());
  PGresult* made =
      PQexec(connection,
             "CREATE TABLE hiscore (seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY, "
             "object_id TEXT NOT NULL UNIQUE, name TEXT NOT NULL, score DOUBLE PRECISION NOT NULL, "
             "version BIGINT NOT NULL DEFAULT 1, change BIGINT NOT NULL DEFAULT 0);"
             "CREATE INDEX hiscore_by_score ON hiscore (score, seq);"
             "INSERT INTO hiscore (object_id, name, score) VALUES "
             "('00000000000000000000000000000001', 'old first', 500), "
             "('00000000000000000000000000000002', 'old second', 500), "
             "('00000000000000000000000000000003', 'old raised', 0)");
  ASSERT_EQ(PQresultStatus(made), PGRES_COMMAND_OK) << PQerrorMessage(connection);
  PQclear(made);
  PQfinish(connection);

  auto store = database.Open();
  ASSERT_TRUE(store->Update("00000000000000000000000000000003", "old raised", 500));
  store->Create("new", 500);
  std::vector<std::string> names;
  for (const auto& row : store->Top(BoardOrder::Descending, 30)) names.push_back(row.name);
  EXPECT_EQ(names, (std::vector<std::string>{"old first", "old second", "old raised", "new"}));
}

TEST(SqliteStoreTest, ReadsBeyondThePoolWaitForAReader) {
  testing::TestDatabase database("sqlite");
  const std::string path = database.Db().substr(std::string_view("sqlite:").size());
  SqliteScoreStore store(path, 2);
  const auto kept = store.Create("kept", 700);
  const std::size_t descriptorsAtStart = OpenDescriptors();
  constexpr int kThreads = 12;
  constexpr int kReadsEach = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < kReadsEach; ++i) {
        if (t == 0) store.Create("new", 100);  // below the kept record, which stays first
        EXPECT_EQ(store.CountAbove(650), 1);
        EXPECT_EQ(store.Top(BoardOrder::Descending, 1).at(0).name, "kept");
        EXPECT_TRUE(store.Find(kept).has_value());
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(store.CountAbove(0), kReadsEach + 1);
  EXPECT_EQ(OpenDescriptors(), descriptorsAtStart);
}

// Overwrites the database file in place, as `truncate -s 0 FILE` or
// `cp BACKUP FILE` do: the same file, opened for writing and closed.
void OverwriteInPlace(const std::string& path, const std::string& with) {
  if (with.empty()) {
    const int file = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(file, 0);
    EXPECT_EQ(ftruncate(file, 0), 0);
    close(file);
  } else {
    std::filesystem::copy_file(with, path, std::filesystem::copy_options::overwrite_existing);
  }
}

// The database overwritten under a load of saves: no save sent afterwards is
// acknowledged (it would be lost), reads are refused too, and the store says
// why it takes no save.
TEST(SqliteStoreTest, AnOverwrittenDatabaseTakesNoMoreSaves) {
  for (const bool truncated : {true, false}) {
    SCOPED_TRACE(truncated ? "truncated" : "a backup copied over it");
    testing::TestDatabase database("sqlite");
    const std::string path = database.Db().substr(std::string("sqlite:").size());
    SqliteScoreStore store(path);
    for (int i = 0; i < 50; ++i) store.Create("before", i);
    // The file alone, as a backup taken carelessly while the server ran.
    const std::string backup = truncated ? std::string() : path + ".backup";
    if (!truncated) std::filesystem::copy_file(path, backup);

    std::atomic<bool> overwritten{false}, stop{false};
    std::atomic<int> savedBefore{0}, savedAfter{0}, refusedAfter{0};
    std::vector<std::thread> savers;
    for (int t = 0; t < 8; ++t) {
      savers.emplace_back([&] {
        while (!stop) {
          const bool after = overwritten;
          try {
            store.Create("load", 1);
            ++(after ? savedAfter : savedBefore);
          } catch (const StoreError&) {
            if (after) ++refusedAfter;
          }
        }
      });
    }
    while (savedBefore < 500) std::this_thread::yield();
    OverwriteInPlace(path, backup);
    overwritten = true;
    while (refusedAfter < 100) std::this_thread::yield();
    stop = true;
    for (auto& saver : savers) saver.join();

    EXPECT_EQ(savedAfter, 0);
    EXPECT_EQ(store.SaveRefusal(), "the database file is gone, replaced, overwritten or damaged");
    EXPECT_THROW(store.Top(BoardOrder::Descending, 30), StoreError);
  }
}

// A damaged database is refused at the start, with a clear message, and
// left as it was.
TEST(SqliteStoreTest, ADamagedDatabaseRefusesToStartAndIsNotWritten) {
  testing::TestDatabase database("sqlite");
  const std::string path = database.Db().substr(std::string("sqlite:").size());
  {
    SqliteScoreStore store(path);
    std::vector<NewScore> scores(2000, NewScore{"record", 1});
    store.Import(scores);
  }
  const struct {
    const char* what;
    std::function<void()> damage;
    const char* message;
  } cases[] = {
      {"a page overwritten with noise",
       [&] {
         std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(3 * 1024);
         file << std::string(2048, '\x5a');
       },
       "damaged"},
      {"not a database at all",
       [&] { std::ofstream(path, std::ios::binary) << std::string(4096, 'x'); }, "not a database"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.damage();
    const auto before = std::filesystem::last_write_time(path);
    const auto size = std::filesystem::file_size(path);
    try {
      SqliteScoreStore store(path);
      ADD_FAILURE() << "opened";
    } catch (const StoreError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
    }
    EXPECT_EQ(std::filesystem::last_write_time(path), before);
    EXPECT_EQ(std::filesystem::file_size(path), size);
  }
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, testing::kStoreKinds, KindName);

}  // namespace
}  // namespace rankserver
