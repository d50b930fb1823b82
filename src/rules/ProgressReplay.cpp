#include "rules/ProgressReplay.h"

#include <type_traits>
#include <variant>

#include "rules/BattleEndRules.h"
#include "rules/BattleStart.h"
#include "rules/Journal.h"
#include "rules/NavigationRules.h"
#include "rules/StatusPoints.h"
#include "session/SaveKeys.h"
#include "session/SessionFields.h"

namespace rules {
namespace {

using game::SessionState;
namespace Event = JournalEvent;

// The page of the status screen, where its presses are made.
constexpr std::int32_t StatusPage = 11;
constexpr std::int32_t CommandPage = 2;

bool IsBattleCommand(Command command) {
  return command == Command::Attack || command == Command::Skill || command == Command::Evade ||
         command == Command::Defend || command == Command::NoStamina;
}

class Replayer {
 public:
  Replayer(Progress& p, const SeedSecret& secret, const ReplayLimits& limits)
      : p_(p), secret_(secret), limits_(limits) {}

  // Why the event cannot be replayed; empty when it was.
  std::string Apply(std::string_view events, std::size_t& at) {
    const auto event = static_cast<std::uint8_t>(events[at++]);
    if (event == Event::Launch) {
      if (events.size() - at < 8) return "a launch without its seed";
      std::uint64_t seed = 0;
      for (int i = 0; i < 8; ++i)
        seed |= static_cast<std::uint64_t>(static_cast<std::uint8_t>(events[at++])) << (8 * i);
      // A new process: the session as a launch makes it, the battle under way left.
      p_.session = SessionState{};
      p_.dice.Seed(seed);
      p_.cursor.lastPage = 0;
      p_.cursor.seededBattle = false;
      p_.launched = true;
      return {};
    }
    if (!p_.launched) return "an event before the first launch";
    SessionState& s = p_.session;
    if ((event & ~Event::StartFollows) <= CommandEvent(Command::Back)) {
      const auto command = static_cast<Command>(event & ~Event::StartFollows);
      if (IsBattleCommand(command) && s.PageInt != CommandPage)
        return "a command away from the command page";
      // The game journals only the commands that did something.
      if (!Choose(s, command)) return "a command that does nothing";
      return (event & Event::StartFollows) ? Start() : std::string();
    }
    switch (event) {
      case Event::Start: return Start();
      case Event::Registered:
        if (p_.registered) return "a second registration";
        p_.registered = true;
        return {};
      case Event::TutorialDone:
        if (Read(p_.save, game::SaveKeys::StartTuF)) return "the tutorial finished twice";
        Write(p_.save, game::SaveKeys::StartTuF, true);
        return {};
      case Event::AdReward:
        if (s.PageInt != 9 || s.HP > 0) return "a reward away from a lost battle's end";
        TakeAdReward(s, p_.save);
        return {};
      case Event::GalleryBack: ReturnFromGallery(s); return {};
      case Event::MusicOn: LeaveBattleEnd(s); return {};
      case Event::Step5: return OnStatusPage([&] { ChooseStep(s, p_.save, 5); });
      case Event::Step50: return OnStatusPage([&] { ChooseStep(s, p_.save, 50); });
      case Event::Step500: return OnStatusPage([&] { ChooseStep(s, p_.save, 500); });
      case Event::ResetPress: return OnStatusPage([&] { PressReset(s, p_.save); });
      default: break;
    }
    if (event >= Event::RaiseFirst && event <= RaiseEvent(Statistic::LUC)) {
      const auto statistic = static_cast<Statistic>(event - Event::RaiseFirst);
      return OnStatusPage([&] { RaiseStatistic(s, p_.save, statistic); });
    }
    return "an unknown event";
  }

  std::size_t starts = 0;

 private:
  template <typename Press>
  std::string OnStatusPage(Press press) {
    if (p_.session.PageInt != StatusPage) return "a status press away from the status screen";
    press();
    return {};
  }

  std::string Start() {
    if (++starts > limits_.maxStarts) return "more battle-scene starts than one request may replay";
    SessionState& s = p_.session;
    const std::optional<SeedSecret> secret =
        p_.registered ? std::optional<SeedSecret>(secret_) : std::nullopt;
    BeginSceneStart(p_.cursor, s, p_.save, secret, p_.dice);
    const bool endsBattle = s.PageInt == 9 && Read(p_.save, game::SaveKeys::StartTuF);
    StartBattleScene(s, p_.save, p_.dice);
    if (endsBattle && p_.cursor.seededBattle) {
      const double score = BattleScore(s.SumDamage);
      p_.lastScore = score;
      if (!p_.bestScore || score > *p_.bestScore) p_.bestScore = score;
    }
    return {};
  }

  Progress& p_;
  const SeedSecret& secret_;
  const ReplayLimits& limits_;
};

bool ReadSession(const nlohmann::json& numbers, SessionState& s) {
  if (!numbers.is_object()) return false;
  bool whole = true;
  for (const game::SessionField& f : game::SessionFields(s)) {
    std::visit(
        [&](auto* value) {
          using Field = std::remove_pointer_t<decltype(value)>;
          if constexpr (std::is_arithmetic_v<Field>) {
            const auto found = numbers.find(std::string(f.name));
            if (found == numbers.end() || !found->is_primitive() || found->is_string() ||
                found->is_null())
              whole = false;
            else
              *value = found->get<Field>();
          }
        },
        f.target);
  }
  return whole;
}

nlohmann::json OptionalScore(const std::optional<double>& score) {
  return score ? nlohmann::json(*score) : nlohmann::json(nullptr);
}

std::optional<double> ReadScore(const nlohmann::json& value) {
  if (value.is_number()) return value.get<double>();
  return std::nullopt;
}

}  // namespace

ReplayResult Replay(Progress& progress, std::string_view events, const SeedSecret& secret,
                    const ReplayLimits& limits) {
  // On a copy, so that a journal that does not replay changes nothing.
  Progress replayed = progress;
  Replayer replayer(replayed, secret, limits);
  ReplayResult result;
  for (std::size_t at = 0; at < events.size();) {
    const std::size_t eventAt = at;
    std::string problem = replayer.Apply(events, at);
    if (!problem.empty()) {
      result.problem = std::move(problem) + " (at byte " +
                       std::to_string(progress.replayedBytes + eventAt) + ")";
      result.starts = replayer.starts;
      return result;
    }
  }
  replayed.replayedBytes += events.size();
  progress = std::move(replayed);
  result.replayed = true;
  result.starts = replayer.starts;
  return result;
}

Progress Progress::HandedOver() const {
  Progress next = *this;
  next.registered = true;
  next.replayedBytes = 0;
  next.cursor = {};
  next.lastScore.reset();
  next.bestScore.reset();
  return next;
}

nlohmann::json Progress::ToJson() const {
  const auto& state = dice.CurrentState();
  nlohmann::json stream = nlohmann::json::array();
  for (const std::uint64_t word : state) stream.push_back(word);
  return {{"session", game::SessionNumbers(session)},
          {"save", save.Values().ToDocument({platform::ValueKind::Int, platform::ValueKind::Flag})},
          {"dice", stream},
          {"lastPage", cursor.lastPage},
          {"seededBattles", cursor.seededBattles},
          {"seededBattle", cursor.seededBattle},
          {"launched", launched},
          {"registered", registered},
          {"lastScore", OptionalScore(lastScore)},
          {"bestScore", OptionalScore(bestScore)},
          {"replayedBytes", replayedBytes}};
}

std::optional<Progress> Progress::FromJson(const nlohmann::json& d) {
  try {
    Progress p;
    if (!ReadSession(d.at("session"), p.session)) return std::nullopt;
    auto values = platform::ValueMap::FromDocument(
        d.at("save"), {platform::ValueKind::Int, platform::ValueKind::Flag});
    if (!values) return std::nullopt;
    p.save = platform::MemoryValues(std::move(*values));
    const auto& stream = d.at("dice");
    platform::Random::State state{};
    if (!stream.is_array() || stream.size() != state.size()) return std::nullopt;
    for (std::size_t i = 0; i < state.size(); ++i) state[i] = stream[i].get<std::uint64_t>();
    p.dice.Restore(state);
    p.cursor.lastPage = d.at("lastPage").get<std::int32_t>();
    p.cursor.seededBattles = d.at("seededBattles").get<std::uint64_t>();
    p.cursor.seededBattle = d.at("seededBattle").get<bool>();
    p.launched = d.at("launched").get<bool>();
    p.registered = d.at("registered").get<bool>();
    p.lastScore = ReadScore(d.at("lastScore"));
    p.bestScore = ReadScore(d.at("bestScore"));
    p.replayedBytes = d.at("replayedBytes").get<std::uint64_t>();
    return p;
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

}  // namespace rules
