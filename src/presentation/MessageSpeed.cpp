/*
 * Turns a choice index into a time per letter. Start takes the index from the prefs, a button's
 * handler stores a new one, and both end in Apply, which sets the faders and the marks.
 */
#include "presentation/MessageSpeed.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/core/Engine.h"
#include "platform/scene/FieldBinder.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PlainPrefs.h"
#include "presentation/LetterFader.h"

namespace presentation {
namespace {

constexpr int Choices = static_cast<int>(std::size(MessageSpeed::SecondsPerLetter));

}  // namespace

void MessageSpeed::Describe(platform::FieldBinder& binder) {
  binder.ObjectList("Faders", faders_);
  binder.ObjectList("Marks", marks_);
  // Handler names count from 1 and choices from 0: "MessageSpeed2" picks choice 1, which is 0.05 s
  // a letter.
  for (int choice = 0; choice < Choices; ++choice)
    binder.Handler("MessageSpeed" + std::to_string(choice + 1), [this, choice] { Choose(choice); });
}

void MessageSpeed::Start() {
  // A hand-edited prefs file may hold anything: out of range is the default.
  const int saved = GetEngine().Prefs().ReadInt(PrefsKey, 0);
  Apply(saved >= 0 && saved < Choices ? saved : 0);
}

void MessageSpeed::Choose(int choice) {
  platform::PlainPrefs& prefs = GetEngine().Prefs();
  prefs.WriteInt(PrefsKey, choice);
  prefs.Flush();
  Apply(choice);
}

// The index is not checked here, so callers must keep it within SecondsPerLetter, as Start's range
// test and Describe's loop do.
void MessageSpeed::Apply(int choice) {
  for (platform::GameObject* object : faders_)
    if (auto* fader = object->GetComponent<LetterFader>())
      fader->CharFadeDuration = SecondsPerLetter[choice];
  for (std::size_t i = 0; i < marks_.size(); ++i)
    marks_[i]->SetActive(static_cast<int>(i) == choice);
}

}  // namespace presentation
