/*
 * Checks the plan for making pictures ahead of need: which scenes come in which order, and which
 * objects inside a scene are put off. One planning function covers the whole game, the other
 * starts from a given scene, and both return a plan with an order and a Defers query. The player's
 * progress goes in as an argument and decides what is deferred. The tests compare plans only and
 * load no pictures.
 */
#include "app/PicturePrefetch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using app::PlanPrefetch;

// The order differs from the expected plans, so a plan that merely copied its input would fail.
// Extra stands for a scene the planner has no place for: the whole plan puts it last, a plan from
// one scene leaves it out.
const std::vector<std::string> GameScenes{"AdMob",   "Gallary",      "HouseAd", "Main",
                                          "Ranking", "ReviewDialog", "Extra"};

TEST(PicturePrefetch, TheTitleAndTheBattleComeFirstThenWhatTheyOpen) {
  EXPECT_EQ(PlanPrefetch(GameScenes, {}).order,
            (std::vector<std::string>{"AdMob", "Main", "Ranking", "Gallary", "HouseAd",
                                      "ReviewDialog", "Extra"}));
  EXPECT_EQ(PlanPrefetch({"Main", "AdMob"}, {}).order, (std::vector<std::string>{"AdMob", "Main"}))
      << "only the scenes there are";
}

TEST(PicturePrefetch, FromAScenePlansThatSceneThenWhatATapThereOpens) {
  struct Case {
    const char* from;
    std::vector<std::string> order;
  };
  // A plan reaches one step only: from AdMob it holds Main, but not the Ranking that Main opens.
  const Case cases[] = {
      {"AdMob", {"AdMob", "Main"}},
      {"Main", {"Main", "Ranking", "Gallary", "HouseAd", "ReviewDialog"}},
      {"Gallary", {"Gallary", "Main"}},
      {"Ranking", {"Ranking", "Main"}},
      {"HouseAd", {"HouseAd", "Main"}},  // over the battle: back to it
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::PlanPrefetchFrom(c.from, GameScenes, {}).order, c.order) << c.from;
  EXPECT_EQ(app::PlanPrefetchFrom("Main", {"Main", "Gallary"}, {}).order,
            (std::vector<std::string>{"Main", "Gallary"}))
      << "only the scenes there are";
  EXPECT_TRUE(app::PlanPrefetchFrom("Main", GameScenes, {}).Defers("Main", "Kyara51"))
      << "the enemies battles away wait, as in the whole plan";
}

// Twenty stages show ten characters twice, stage 11 starting again at character 1. With 18
// cleared, stages 19 and 20 are ahead, which show characters 19 - 10 = 9 and 20 - 10 = 10.
TEST(PicturePrefetch, OfTheEnemiesOnlyTheOneFoughtNowAndTheNextAreMadeAhead) {
  struct Case {
    int cleared;
    std::vector<int> ahead;  // characters whose pictures are made ahead
  };
  const Case cases[] = {
      {0, {1, 2}},    // stage 1, then 2
      {9, {10, 1}},   // stage 10, then 11, which shows character 1 again
      {18, {9, 10}},  // stage 19, then the last
      {19, {10}},     // the last stage, fought again
      {-3, {10}},     // a broken count, as the battle reads it: the last stage
      {250, {10}},
  };
  for (const Case& c : cases) {
    const app::PrefetchPlan plan = PlanPrefetch(GameScenes, {.clearedStages = c.cleared});
    for (int character = 1; character <= 10; ++character) {
      const bool ahead = std::find(c.ahead.begin(), c.ahead.end(), character) != c.ahead.end();
      const std::string n = std::to_string(character);
      // The last digit is not part of the character's number: Kyara11 belongs to character 1 and
      // Kyara101 to character 10. With nothing cleared the first is made ahead and the second
      // waits, so matching on the prefix Kyara1 would be wrong.
      for (const std::string& object : {"Kyara" + n + "1", "Kyara" + n + "3", "Kao" + n + "2"})
        EXPECT_EQ(plan.Defers("Main", object), !ahead) << "cleared " << c.cleared << ", " << object;
    }
    EXPECT_FALSE(plan.Defers("Main", "PageObj00"));
    EXPECT_FALSE(plan.Defers("Gallary", "Kyara11")) << "a name of the battle, not the gallery";
    EXPECT_TRUE(plan.Defers("Gallary", "KyaraMode")) << "a character's own page";
  }
}

TEST(PicturePrefetch, TheTutorialsPageIsMadeAheadOnlyWhileTheTutorialIsToCome) {
  EXPECT_FALSE(PlanPrefetch(GameScenes, {.tutorialDone = false}).Defers("Main", "PageObj05"));
  EXPECT_TRUE(PlanPrefetch(GameScenes, {.tutorialDone = true}).Defers("Main", "PageObj05"));
}

}  // namespace
