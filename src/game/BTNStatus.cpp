// The status screen's handlers: spending points on the five statistics,
// choosing the step size, and the one-time reset (rules/StatusPoints.h).
// Each is journalled before it is carried out.
#include <cstdint>

#include "game/BTN.h"
#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "platform/storage/SaveStore.h"
#include "rules/Journal.h"
#include "rules/StatusPoints.h"
#include "services/JournalRecorder.h"
#include "session/SessionState.h"

namespace game {
namespace {

// The entry is made unconditionally and the outcome of RaiseStatistic is not looked at, so the
// journal holds the press whatever the rules make of it. RaiseEvent derives the event from the
// statistic, so the two cannot disagree.
void Raise(platform::ValueStore& save, rules::Statistic statistic) {
  services::Record(rules::RaiseEvent(statistic));
  rules::RaiseStatistic(Session(), save, statistic);
}

// Event and step arrive separately and nothing here compares them, so the caller must pair them:
// StatusTimes50 passes Step50 with 50. A mismatched pair would journal one step while the session
// used another.
void Step(platform::ValueStore& save, std::uint8_t event, std::int32_t step) {
  services::Record(event);
  rules::ChooseStep(Session(), save, step);
}

}  // namespace

// The lambdas hold a bare pointer to this component, so they may be called only while it lives.
void BTN::DescribeStatus(platform::FieldBinder& b) {
  b.Handler("StatusHP", [this] { StatusHP(); });
  b.Handler("StatusSTM", [this] { StatusSTM(); });
  b.Handler("StatusSTR", [this] { StatusSTR(); });
  b.Handler("StatusAGI", [this] { StatusAGI(); });
  b.Handler("StatusLUC", [this] { StatusLUC(); });
  b.Handler("StatusTimes5", [this] { StatusTimes5(); });
  b.Handler("StatusTimes50", [this] { StatusTimes50(); });
  b.Handler("StatusTimes500", [this] { StatusTimes500(); });
  b.Handler("StResetGo", [this] { StResetGo(); });
}

void BTN::StatusHP() { Raise(GetEngine().Save(), rules::Statistic::HP); }
void BTN::StatusSTM() { Raise(GetEngine().Save(), rules::Statistic::STM); }
void BTN::StatusSTR() { Raise(GetEngine().Save(), rules::Statistic::STR); }
void BTN::StatusAGI() { Raise(GetEngine().Save(), rules::Statistic::AGI); }
void BTN::StatusLUC() { Raise(GetEngine().Save(), rules::Statistic::LUC); }

void BTN::StatusTimes5() { Step(GetEngine().Save(), rules::JournalEvent::Step5, 5); }
void BTN::StatusTimes50() { Step(GetEngine().Save(), rules::JournalEvent::Step50, 50); }
void BTN::StatusTimes500() { Step(GetEngine().Save(), rules::JournalEvent::Step500, 500); }

// Each press is journalled, not just the one that completes the reset. No count is kept here;
// PressReset receives every press alike, with the session and the save.
void BTN::StResetGo() {
  services::Record(rules::JournalEvent::ResetPress);
  rules::PressReset(Session(), GetEngine().Save());
}

}  // namespace game
