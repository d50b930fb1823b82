// The battle display: every frame, the timed effect of the page being shown,
// then the refresh of the battle and status labels, so that whatever a button
// changes shows on the next frame without a reload of the scene.
#include <string>

#include "game/Main.h"
#include "platform/core/Engine.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Label.h"
#include "presentation/TextFader.h"
#include "presentation/TextFaderE.h"
#include "session/GameTexts.h"
#include "session/SaveKeys.h"
#include "session/SessionState.h"
#include "session/TextKeys.h"

namespace game {
namespace {

// The refresh runs whenever its gate is not negative, and sets it back to
// this; nothing else counts it down, so it runs on every frame.
constexpr float RefreshGate = 0.2f;

const std::string StatusPointsKey = TextKeys::StatusPoints;
const std::string StatusPointsUnitKey = TextKeys::StatusPointsUnit;
const std::string StatusResetKey = TextKeys::StatusReset;
const std::string StatusResetCountKey = TextKeys::StatusResetCount;

// The flash of a landed blow: on, off, on, then off for good. Each phase's
// timer is tested before it counts down, so the overlay is on from the
// page's first frame even when that frame is longer than the first phase.
void Flash(platform::GameObject& overlay, float& firstOn, float& off, float& secondOn, float dt) {
  if (firstOn >= 0.0f) {
    firstOn -= dt;
    overlay.SetActive(true);
  } else if (off >= 0.0f) {
    overlay.SetActive(false);
    off -= dt;
  } else if (secondOn >= 0.0f) {
    overlay.SetActive(true);
    secondOn -= dt;
  } else {
    overlay.SetActive(false);
  }
}

// The continue control stays hidden until its delay has run out, so a tap
// meant for the previous page does not skip this one.
void DelayContinue(platform::GameObject& control, float& delay, float dt) {
  delay -= dt;
  control.SetActive(delay <= 0.0f);
}

}  // namespace

platform::StepDue Main::NextUpdateDue() const {
  const SessionState& s = Session();
  // A delayed continue control is due when its delay runs out; a flash every
  // step until it has gone off for good. Otherwise the page's effect has
  // settled and the labels follow what handlers change.
  const auto delayDue = [](float delay, const platform::GameObject& control) {
    if (delay > 0.0f) return platform::StepDue{delay};
    return control.ActiveSelf() ? platform::DueOnEvent : platform::DueNow;
  };
  const auto flashDue = [](float secondOn, const platform::GameObject& overlay) {
    return secondOn >= 0.0f || overlay.ActiveSelf() ? platform::DueNow : platform::DueOnEvent;
  };
  switch (s.PageInt) {
    case 1: return s.Page1TxtInt == 1 ? delayDue(T6, *BTN) : platform::DueOnEvent;
    case 3:
    case 4: return flashDue(T3, *Kuro);
    case 8: return s.KaihiBool ? platform::DueOnEvent : flashDue(T3, *Kuro2);
    case 9: return delayDue(T5, *BTN);
    default: return platform::DueOnEvent;
  }
}

void Main::Rested(float seconds) {
  // Only a delay is ever rested through (a flash is due every step).
  const SessionState& s = Session();
  if (s.PageInt == 1 && s.Page1TxtInt == 1) T6 -= seconds;
  if (s.PageInt == 9) T5 -= seconds;
}

void Main::Update(float deltaTime) {
  PlayPageEffect(deltaTime);
  if (T99 < 0.0f) return;
  RefreshLabels();
}

void Main::PlayPageEffect(float deltaTime) {
  const SessionState& s = Session();
  switch (s.PageInt) {
    case 1:
      // Only the first encounter line waits; later lines keep the scene's state.
      if (s.Page1TxtInt == 1) DelayContinue(*BTN, T6, deltaTime);
      break;
    case 3:
    case 4: Flash(*Kuro, T1, T2, T3, deltaTime); break;
    case 8:
      // An evaded blow does not flash, and Kuro2 keeps the scene's state.
      if (!s.KaihiBool) Flash(*Kuro2, T1, T2, T3, deltaTime);
      break;
    case 9: DelayContinue(*BTN, T5, deltaTime); break;
    default: break;
  }
}

void Main::RefreshLabels() {
  const SessionState& s = Session();
  platform::Engine& engine = GetEngine();
  const platform::SaveStore& save = engine.Save();
  LabelText& text = labelText_;

  T99 = RefreshGate;
  // The arrow only ever comes up: the scene starts with it hidden. It waits
  // for the fader of the message that is shown; the other label stays empty.
  const presentation::LetterFader& fader =
      s.EigoF ? static_cast<const presentation::LetterFader&>(*TextFaderE) : *TextFader;
  if (!fader.Enabled()) Yazirushi->SetActive(true);

  // The battle screen's colons are full-width; agility includes the evade
  // command's bonus, summed in single precision.
  text.Clear().Add(s.HP).WriteTo(*HPTxt);
  text.Clear().Add("STM：").Add(s.STM).WriteTo(*STMTxt);
  text.Clear().Add("STR：").Add(s.STR).WriteTo(*STRTxt);
  text.Clear()
      .Add("AGI：")
      .AddF0(engine.Numbers(), s.AGIKaihi + static_cast<float>(s.AGI))
      .WriteTo(*AGITxt);
  text.Clear().Add("LUC：").Add(s.LUC).WriteTo(*LUCTxt);

  // The status screen's colons are ASCII. HP and STM are the statistics in
  // the save, not the current fight's values.
  text.Clear().Add("HP:").Add(Read(save, SaveKeys::HP)).WriteTo(*HPTxt2);
  text.Clear().Add("STM:").Add(Read(save, SaveKeys::STM)).WriteTo(*STMTxt2);
  text.Clear().Add("STR:").Add(s.STR).WriteTo(*STRTxt2);
  text.Clear().Add("AGI:").Add(s.AGI).WriteTo(*AGITxt2);
  text.Clear().Add("LUC:").Add(s.LUC).WriteTo(*LUCTxt2);
  text.Clear().Add("Lv.").Add(s.Lv).WriteTo(*LvTxt2);
  const bool english = s.EigoF;
  text.Clear()
      .Add(texts_.Get(StatusPointsKey, english))
      .Add(s.StatusInt)
      .Add(texts_.Get(StatusPointsUnitKey, english))
      .WriteTo(*StatusTxt);
  // One mark for the current step size, none for any other value. Each mark
  // is set once, so a mark that stays does not go off and on again.
  StatusT5->SetActive(s.StatusTimes == 5);
  StatusT50->SetActive(s.StatusTimes == 50);
  StatusT500->SetActive(s.StatusTimes == 500);

  SEObj->SetActive(s.SEF);
  BGMObj->SetActive(s.BGMF);

  // Once the reset is used the button is gone for good.
  if (s.StReset) {
    StResetObj->SetActive(false);
  } else {
    text.Clear()
        .Add(texts_.Get(StatusResetKey, english))
        .Add(s.StResetInt)
        .Add(texts_.Get(StatusResetCountKey, english))
        .WriteTo(*StResetTxt);
    StResetObj->SetActive(true);
  }
}

}  // namespace game
